#ifndef QUORVANE_SYSTEMSPEECHENGINE_H
#define QUORVANE_SYSTEMSPEECHENGINE_H

#include "speechengine.h"

// The engine this build speaks with on this machine: Windows' speech API (SAPI) on Windows,
// speech-dispatcher through its client library on Linux, Qt's text-to-speech module elsewhere (and
// on Linux when speech-dispatcher is missing and the module has an engine of its own), or one that
// says why nothing can speak.
SpeechEngine* systemSpeechEngine(QObject* p_Parent);

#endif // QUORVANE_SYSTEMSPEECHENGINE_H
