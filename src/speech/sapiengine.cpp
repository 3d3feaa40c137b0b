#include "sapiengine.h"

#include <QTimer>
#include <cmath>
#include <objbase.h>
#include <sapi.h>

namespace {

// How often a speaking voice is asked whether it has finished: short enough that the next verse
// follows without a gap a listener notices, long enough to cost nothing.
constexpr int WatchInterval = 50;

// One reference to a COM object, released when it goes out of scope.
template <typename T> class Held
{
public:
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held()
    {
        if (m_Object)
            m_Object->Release();
    }
    T* operator->() const { return m_Object; }
    T* get() const { return m_Object; }
    T** out() { return &m_Object; }
    void** outVoid() { return reinterpret_cast<void**>(&m_Object); }
    T* take()
    {
        T* object = m_Object;
        m_Object = nullptr;
        return object;
    }

private:
    T* m_Object = nullptr;
};

// How many voices are installed, the first of them an English one if there is one (the text is
// English, whatever language the reader's system speaks), or a failed HRESULT.
HRESULT listVoices(ULONG& p_Count, Held<ISpObjectToken>& p_First)
{
    Held<ISpObjectTokenCategory> category;
    HRESULT result = CoCreateInstance(CLSID_SpObjectTokenCategory, nullptr, CLSCTX_ALL,
                                      IID_ISpObjectTokenCategory, category.outVoid());
    if (FAILED(result))
        return result;
    result = category->SetId(SPCAT_VOICES, FALSE);
    if (FAILED(result))
        return result;
    Held<IEnumSpObjectTokens> tokens;
    // Optional attributes only order the list; an implementation that cannot order it is asked
    // for the plain list.
    result = category->EnumTokens(nullptr, L"Language=409", tokens.out());
    if (FAILED(result))
        result = category->EnumTokens(nullptr, nullptr, tokens.out());
    if (FAILED(result))
        return result;
    p_Count = 0;
    result = tokens->GetCount(&p_Count);
    if (FAILED(result))
        return result;
    if (p_Count > 0)
        tokens->Next(1, p_First.out(), nullptr);
    return S_OK;
}

} // namespace

SapiEngine::SapiEngine(QObject* p_Parent) : SpeechEngine(p_Parent)
{
    m_Watch = new QTimer(this);
    m_Watch->setInterval(WatchInterval);
    connect(m_Watch, &QTimer::timeout, this, &SapiEngine::check);
}

SapiEngine::~SapiEngine()
{
    if (m_Voice) {
        // Nothing of the program's is left speaking after it has gone.
        if (state() == State::Speaking)
            m_Voice->Speak(nullptr, SPF_ASYNC | SPF_PURGEBEFORESPEAK, nullptr);
        m_Voice->Release();
    }
    if (m_ComJoined)
        CoUninitialize();
}

void SapiEngine::prepare()
{
    make();
}

// Made when first needed. Qt's Windows platform has already put the GUI thread into a
// single-threaded apartment (it initialises OLE there); joining it again is cheap and makes the
// engine independent of that, and is balanced in the destructor.
bool SapiEngine::make()
{
    if (m_Voice || state() == State::Unavailable)
        return m_Voice != nullptr;
    if (!m_ComJoined) {
        // RPC_E_CHANGED_MODE: the thread is in the multithreaded apartment, where SAPI works as
        // well; then there is nothing to balance.
        m_ComJoined = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    }
    ULONG voices = 0;
    Held<ISpObjectToken> english;
    const HRESULT listed = listVoices(voices, english);
    if (FAILED(listed)) {
        fail(tr("No voice can speak: the list of Windows' voices could not be read"), listed);
        return false;
    }
    if (voices == 0) {
        setState(State::Unavailable, tr("No voice can speak: Windows has no voice installed."));
        return false;
    }
    Held<ISpVoice> voice;
    const HRESULT made =
        CoCreateInstance(CLSID_SpVoice, nullptr, CLSCTX_ALL, IID_ISpVoice, voice.outVoid());
    if (FAILED(made)) {
        fail(tr("No voice can speak: Windows' speech service could not be started"), made);
        return false;
    }
    // Without an English voice, or if it cannot be chosen, the reader's default voice speaks.
    if (english.get())
        voice->SetVoice(english.get());
    Held<ISpObjectToken> chosen;
    const HRESULT asked = voice->GetVoice(chosen.out());
    if (FAILED(asked) || !chosen.get()) {
        fail(tr("No voice can speak: Windows' speech service has no voice to speak with"),
             FAILED(asked) ? asked : E_FAIL);
        return false;
    }
    m_Voice = voice.take();
    setState(State::Ready);
    return true;
}

void SapiEngine::say(const QString& p_Text)
{
    if (!make())
        return;
    m_Watch->stop();
    // SAPI's rates run from -10 to 10, each step a factor of the tenth root of three: 10 is three
    // times the voice's normal rate, -10 a third of it.
    const long sapiRate = std::lround(10.0 * std::log(rate() / 100.0) / std::log(3.0));
    m_Voice->SetRate(qBound(-10L, sapiRate, 10L));
    m_Begun = false;
    m_Word = ULONG(-1);
    // Replaces what this voice is saying, and nothing else; the text is read as it is, even where
    // it has angle brackets SAPI would take for its markup.
    const std::wstring text = p_Text.toStdWString();
    const HRESULT spoken =
        m_Voice->Speak(text.c_str(), SPF_ASYNC | SPF_PURGEBEFORESPEAK | SPF_IS_NOT_XML, &m_Stream);
    if (FAILED(spoken)) {
        fail(tr("No voice can speak: Windows' voice refused to speak"), spoken);
        return;
    }
    setState(State::Speaking);
    m_Watch->start();
}

void SapiEngine::stop()
{
    m_Watch->stop();
    if (!m_Voice || state() != State::Speaking)
        return;
    m_Voice->Speak(nullptr, SPF_ASYNC | SPF_PURGEBEFORESPEAK, nullptr);
    setState(State::Ready);
}

// The utterance has ended when the voice has rendered all it was given and the stream it last
// worked on is this utterance's (before that it may still report the end of the one before).
void SapiEngine::check()
{
    SPVOICESTATUS status = {};
    LPWSTR bookmark = nullptr;
    const HRESULT asked = m_Voice->GetStatus(&status, &bookmark);
    if (bookmark)
        CoTaskMemFree(bookmark);
    if (FAILED(asked)) {
        m_Watch->stop();
        fail(tr("No voice can speak: Windows' voice stopped answering"), asked);
        return;
    }
    if (status.ulCurrentStream < m_Stream)
        return;
    // The voice's place in the text, in UTF-16 units as a QString counts them: the word being
    // spoken, reported as it moves on.
    if (status.dwRunningState & SPRS_IS_SPEAKING) {
        if (!m_Begun) {
            m_Begun = true;
            emit begun();
        }
        if (status.ulInputWordLen > 0 && status.ulInputWordPos != m_Word) {
            m_Word = status.ulInputWordPos;
            emit wordReached(int(m_Word));
        }
    }
    if (!(status.dwRunningState & SPRS_DONE))
        return;
    m_Watch->stop();
    setState(State::Ready);
    emit finished();
}

void SapiEngine::fail(const QString& p_Why, long p_Result)
{
    m_Watch->stop();
    //: %1 is why no voice can speak, %2 the error code Windows gave, for those who look it up.
    setState(State::Unavailable, tr("%1 (Windows error 0x%2).")
                                     .arg(p_Why)
                                     .arg(static_cast<quint32>(p_Result), 8, 16, QLatin1Char('0')));
}
