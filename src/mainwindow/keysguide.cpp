#include "keysguide.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <iterator>

namespace {

enum class Group { Reading, Search, Copy, ReadingAloud, Window };

// The groups in the order the window lists them.
const struct
{
    Group group;
    const char* name;
} Groups[] = {
    {Group::Reading, QT_TRANSLATE_NOOP("KeysGuide", "Reading")},
    {Group::Search, QT_TRANSLATE_NOOP("KeysGuide", "Search")},
    {Group::Copy, QT_TRANSLATE_NOOP("KeysGuide", "Copy")},
    {Group::ReadingAloud, QT_TRANSLATE_NOOP("KeysGuide", "Reading aloud")},
    {Group::Window, QT_TRANSLATE_NOOP("KeysGuide", "Window")},
};

// Which group a command of the window goes in, by its object name. A command not named here is
// listed all the same, under Window.
const struct
{
    const char* command;
    Group group;
} CommandGroups[] = {
    {"prev_button", Group::Reading},
    {"next_button", Group::Reading},
    {"back_action", Group::Reading},
    {"forward_action", Group::Reading},
    {"larger_type_action", Group::Reading},
    {"smaller_type_action", Group::Reading},
    {"normal_type_action", Group::Reading},
    {"find_action", Group::Search},
    {"copy_action", Group::Copy},
    {"copy_reference_action", Group::Copy},
    {"read_aloud_action", Group::ReadingAloud},
    {"stop_reading_action", Group::ReadingAloud},
    {"pause_reading_action", Group::ReadingAloud},
    {"faster_speech_action", Group::ReadingAloud},
    {"slower_speech_action", Group::ReadingAloud},
    {"normal_speech_action", Group::ReadingAloud},
};

// The keys that are no command of the window's own: what they do, where, and the keys.
const struct
{
    Group group;
    const char* what;
    const char* keys;
} OtherKeys[] = {
    {Group::Reading, QT_TRANSLATE_NOOP("KeysGuide", "Next verse, on the page"),
     QT_TRANSLATE_NOOP("KeysGuide", "Right, Space")},
    {Group::Reading, QT_TRANSLATE_NOOP("KeysGuide", "Previous verse, on the page"),
     QT_TRANSLATE_NOOP("KeysGuide", "Left, Backspace")},
    {Group::Reading, QT_TRANSLATE_NOOP("KeysGuide", "Scroll down, then next verse, on the page"),
     QT_TRANSLATE_NOOP("KeysGuide", "Page Down, Down")},
    {Group::Reading, QT_TRANSLATE_NOOP("KeysGuide", "Scroll up, then previous verse, on the page"),
     QT_TRANSLATE_NOOP("KeysGuide", "Page Up, Up")},
    {Group::Reading, QT_TRANSLATE_NOOP("KeysGuide", "Larger or smaller type"),
     QT_TRANSLATE_NOOP("KeysGuide", "Ctrl+wheel")},
    {Group::Reading, QT_TRANSLATE_NOOP("KeysGuide", "Back and forward"),
     QT_TRANSLATE_NOOP("KeysGuide", "Mouse back and forward buttons")},
    {Group::Reading, QT_TRANSLATE_NOOP("KeysGuide", "Go to a book, in the book list"),
     QT_TRANSLATE_NOOP("KeysGuide", "Type its name")},
    {Group::Search, QT_TRANSLATE_NOOP("KeysGuide", "Next hit or place, in the search field"),
     QT_TRANSLATE_NOOP("KeysGuide", "Return")},
    {Group::Search, QT_TRANSLATE_NOOP("KeysGuide", "Previous hit or place, in the search field"),
     QT_TRANSLATE_NOOP("KeysGuide", "Shift+Return")},
    {Group::Search, QT_TRANSLATE_NOOP("KeysGuide", "Clear the search field"),
     QT_TRANSLATE_NOOP("KeysGuide", "Escape")},
    {Group::Search,
     QT_TRANSLATE_NOOP("KeysGuide", "Search one book or part of the text, typed after the words"),
     QT_TRANSLATE_NOOP("KeysGuide", "in:John, in:Rom-Gal, in:NT, in:Gospels")},
    {Group::Search, QT_TRANSLATE_NOOP("KeysGuide", "Open a row of the results"),
     QT_TRANSLATE_NOOP("KeysGuide", "Return")},
    {Group::Window, QT_TRANSLATE_NOOP("KeysGuide", "Menu of the place with the focus"),
     QT_TRANSLATE_NOOP("KeysGuide", "Shift+F10, Menu")},
    {Group::Window, QT_TRANSLATE_NOOP("KeysGuide", "Next or previous part of the window"),
     QT_TRANSLATE_NOOP("KeysGuide", "Tab, Shift+Tab")},
};

// The roles of a row: its command's object name (none for a group's heading or another key) and
// its keys, each as the platform writes it.
constexpr int CommandRole = Qt::UserRole;
constexpr int KeysRole = Qt::UserRole + 1;

Group groupOf(const QString& p_Command)
{
    for (const auto& entry : CommandGroups) {
        if (p_Command == QLatin1String(entry.command))
            return entry.group;
    }
    return Group::Window;
}

QStringList keyTexts(const QList<QKeySequence>& p_Keys)
{
    QStringList texts;
    for (const QKeySequence& key : p_Keys) {
        if (!key.isEmpty())
            texts.append(key.toString(QKeySequence::NativeText));
    }
    return texts;
}

struct Row
{
    QString command;
    QString what;
    QStringList keys;
};

// A row's keys in a column of their own, after what they do.
class KeysDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p_Painter, const QStyleOptionViewItem& p_Option,
               const QModelIndex& p_Index) const override
    {
        QStyledItemDelegate::paint(p_Painter, p_Option, p_Index);
        const QString keys = p_Index.data(KeysRole).toStringList().join(QStringLiteral(", "));
        if (keys.isEmpty())
            return;
        p_Painter->save();
        p_Painter->setPen(p_Option.palette.color(
            p_Option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        p_Painter->drawText(p_Option.rect.adjusted(0, 0, -Gap / 2, 0),
                            Qt::AlignRight | Qt::AlignVCenter, keys);
        p_Painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& p_Option, const QModelIndex& p_Index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(p_Option, p_Index);
        const QString keys = p_Index.data(KeysRole).toStringList().join(QStringLiteral(", "));
        size.rwidth() += Gap + p_Option.fontMetrics.horizontalAdvance(keys);
        return size;
    }

private:
    static constexpr int Gap = 24;
};

} // namespace

KeysGuide::KeysGuide(QWidget* p_Window) : QObject(p_Window), m_Window(p_Window)
{
    // Ctrl+/ and Ctrl+? (the same key with Shift on many keyboards), as many programs have them
    // for their keys: no screen reader takes either (NVDA, JAWS, Narrator and Orca keep to
    // Insert, Caps Lock and the keypad), and F1 is the About dialog's.
    auto* action = new QAction(tr("Keyboard Shortcuts"), p_Window);
    action->setObjectName(QStringLiteral("keys_action"));
    action->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Slash), QKeySequence(Qt::CTRL | Qt::Key_Question)});
    connect(action, &QAction::triggered, this, &KeysGuide::open);
    p_Window->addAction(action);
}

void KeysGuide::addTo(QMenu* p_Menu, QWidget* p_Window)
{
    auto* action =
        p_Window ? p_Window->findChild<QAction*>(QStringLiteral("keys_action")) : nullptr;
    if (!action)
        return;
    p_Menu->addSeparator();
    p_Menu->addAction(action);
}

void KeysGuide::open()
{
    if (!m_Window)
        return;
    if (!m_Dialog) {
        auto* dialog = new QDialog(m_Window);
        dialog->setObjectName(QStringLiteral("keys_dialog"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowTitle(tr("Keyboard Shortcuts"));
        auto* layout = new QVBoxLayout(dialog);
        auto* list = new QListWidget(dialog);
        list->setObjectName(QStringLiteral("keys_list"));
        list->setAccessibleName(tr("Keyboard shortcuts"));
        list->setItemDelegate(new KeysDelegate(list));
        list->setUniformItemSizes(true);
        layout->addWidget(list);
        // The first row becomes current once the list has the focus, not before: a screen reader
        // is told of the list as it takes the focus, and then of that row, where Qt 6 would
        // tell of the list alone.
        connect(qApp, &QApplication::focusChanged, list, [list](QWidget*, QWidget* p_Now) {
            if (p_Now == list && list->currentRow() < 0 && list->count() > 0)
                list->setCurrentRow(0);
        });
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
        connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
        layout->addWidget(buttons);
        m_Dialog = dialog;
    }
    auto* list = m_Dialog->findChild<QListWidget*>(QStringLiteral("keys_list"));
    fill(list);
    list->setCurrentRow(list->hasFocus() ? 0 : -1);
    // As wide as its longest row and a good part of the list high, but no larger than the
    // screen leaves room for, with its frame, at the screen's scale.
    const int width = list->sizeHintForColumn(0) + 2 * list->frameWidth() + 40;
    QSize size(qBound(360, width, 720), 520);
    const QScreen* screen = m_Window->screen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        size = size.boundedTo(area.size() - QSize(40, 80));
        m_Dialog->resize(size);
        const QRect frame(QPoint(), size + QSize(0, 40));
        m_Dialog->move(area.center() - frame.center());
    } else {
        m_Dialog->resize(size);
    }
    m_Dialog->show();
    m_Dialog->raise();
    m_Dialog->activateWindow();
    list->setFocus();
}

void KeysGuide::fill(QListWidget* p_List) const
{
    QList<Row> rows[std::size(Groups)];
    // The window's commands as they are now: its named actions and the buttons with a key of
    // their own (the arrows, About), each with every key it has.
    for (QAction* action : m_Window->actions()) {
        const QStringList keys = keyTexts(action->shortcuts());
        if (action->objectName().isEmpty() || keys.isEmpty())
            continue;
        rows[int(groupOf(action->objectName()))].append(
            {action->objectName(), action->iconText(), keys});
    }
    for (QAbstractButton* button : m_Window->findChildren<QAbstractButton*>()) {
        const QStringList keys = keyTexts({button->shortcut()});
        if (button->isHidden() || keys.isEmpty())
            continue;
        const QString what =
            button->accessibleName().isEmpty() ? button->toolTip() : button->accessibleName();
        rows[int(groupOf(button->objectName()))].append({button->objectName(), what, keys});
    }
    for (const auto& other : OtherKeys)
        rows[int(other.group)].append({QString(), tr(other.what), {tr(other.keys)}});

    p_List->clear();
    for (const auto& group : Groups) {
        const QList<Row>& entries = rows[int(group.group)];
        if (entries.isEmpty())
            continue;
        auto* heading = new QListWidgetItem(tr(group.name), p_List);
        QFont bold = p_List->font();
        bold.setBold(true);
        heading->setFont(bold);
        for (const Row& row : entries) {
            auto* item = new QListWidgetItem(row.what, p_List);
            item->setData(CommandRole, row.command);
            item->setData(KeysRole, row.keys);
            // A screen reader reads the row as one: what it does, then its keys.
            item->setData(Qt::AccessibleTextRole,
                          tr("%1: %2").arg(row.what, row.keys.join(QStringLiteral(", "))));
        }
    }
}
