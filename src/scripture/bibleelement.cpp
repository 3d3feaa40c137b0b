/*
 * Passes the owner to QObject; the tree links start out empty.
 */
#include "bibleelement.h"

BibleElement::BibleElement(QObject* p_Parent) : QObject(p_Parent) {}

BibleElement::~BibleElement() = default;
