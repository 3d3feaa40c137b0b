#include "sapiengine.h"

#include <QTimer>
#include <cmath>
#include <iterator>
#include <objbase.h>
#include <sapi.h>
#include <sphelper.h>
#include <windows.h>

namespace {

// How often a speaking voice's news is collected (or, where it sends none, the voice is asked
// where it is): short enough that the next verse follows without a gap a listener notices and
// the word mark keeps up with the voice, long enough to cost nothing.
constexpr int WatchInterval = 50;

// The voice's news the engine asks for: where each utterance begins and ends, and each word.
constexpr ULONGLONG Interest =
    SPFEI(SPEI_START_INPUT_STREAM) | SPFEI(SPEI_END_INPUT_STREAM) | SPFEI(SPEI_WORD_BOUNDARY);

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

// A text SAPI hands over (CoTaskMemAlloc'ed), as a QString, freed.
QString taken(LPWSTR p_Text)
{
    const QString text = p_Text ? QString::fromWCharArray(p_Text) : QString();
    CoTaskMemFree(p_Text);
    return text;
}

// The language of a voice token as a tag ("en-US"): its Language attribute holds the
// hexadecimal language ids it speaks ("409;9"), the first its own. Empty where the token says
// none or Windows has no name for it.
QString tokenLanguage(ISpObjectToken* p_Token)
{
    Held<ISpDataKey> attributes;
    if (FAILED(p_Token->OpenKey(L"Attributes", attributes.out())))
        return QString();
    LPWSTR value = nullptr;
    if (FAILED(attributes->GetStringValue(L"Language", &value)))
        return QString();
    bool read = false;
    const ulong language =
        taken(value).section(QLatin1Char(';'), 0, 0).trimmed().toULong(&read, 16);
    if (!read || language == 0 || language > 0xffff)
        return QString();
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (LCIDToLocaleName(MAKELCID(LANGID(language), SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH,
                         0) == 0)
        return QString();
    return QString::fromWCharArray(name);
}

// A voice token's name for the reader: its description in the reader's language, else its Name
// attribute, else the last part of its id (the registry key it is under).
QString tokenName(ISpObjectToken* p_Token, const QString& p_Id)
{
    LPWSTR text = nullptr;
    if (SUCCEEDED(SpGetDescription(p_Token, &text))) {
        const QString description = taken(text);
        if (!description.isEmpty())
            return description;
    }
    Held<ISpDataKey> attributes;
    if (SUCCEEDED(p_Token->OpenKey(L"Attributes", attributes.out())) &&
        SUCCEEDED(attributes->GetStringValue(L"Name", &text))) {
        const QString name = taken(text);
        if (!name.isEmpty())
            return name;
    }
    return p_Id.section(QLatin1Char('\\'), -1);
}

// What an event SAPI handed over holds beyond itself (a text, a block of memory, an object),
// given back. The events asked for hold nothing, but any event the voice queues is drained.
void clearEvent(SPEVENT& p_Event)
{
    switch (p_Event.elParamType) {
    case SPET_LPARAM_IS_POINTER:
    case SPET_LPARAM_IS_STRING:
        CoTaskMemFree(reinterpret_cast<void*>(p_Event.lParam));
        break;
    case SPET_LPARAM_IS_TOKEN:
    case SPET_LPARAM_IS_OBJECT:
        if (p_Event.lParam)
            reinterpret_cast<IUnknown*>(p_Event.lParam)->Release();
        break;
    default:
        break;
    }
    p_Event = SPEVENT{};
}

bool isEnglish(const QString& p_Language)
{
    return p_Language.startsWith(QLatin1String("en"), Qt::CaseInsensitive);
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
    for (ISpObjectToken* token : m_Tokens)
        token->Release();
    if (m_DefaultToken)
        m_DefaultToken->Release();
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
    Held<IEnumSpObjectTokens> tokens;
    const HRESULT listed = SpEnumTokens(SPCAT_VOICES, nullptr, nullptr, tokens.out());
    ULONG count = 0;
    const HRESULT counted = FAILED(listed) ? listed : tokens->GetCount(&count);
    if (FAILED(counted)) {
        fail(tr("No voice can speak: the list of Windows' voices could not be read"), counted);
        return false;
    }
    if (count == 0) {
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
    Held<ISpObjectToken> chosen;
    const HRESULT asked = voice->GetVoice(chosen.out());
    if (FAILED(asked) || !chosen.get()) {
        fail(tr("No voice can speak: Windows' speech service has no voice to speak with"),
             FAILED(asked) ? asked : E_FAIL);
        return false;
    }
    m_Voice = voice.take();
    m_BaseRateResult = m_Voice->GetRate(&m_BaseRate);
    if (FAILED(m_BaseRateResult))
        m_BaseRate = 0;
    m_AppliedRate = m_BaseRate;
    // Where the voice will not send its news, it is asked where it is instead: a short word may
    // then be spoken between two looks and go unmarked, which is not worth troubling the reader
    // with.
    m_Events = SUCCEEDED(m_Voice->SetInterest(Interest, Interest));
    listVoices(tokens.get(), chosen.get());
    setState(State::Ready);
    return true;
}

// The voices installed, and the one "Default Voice" is: the reader's default voice where it is
// English, else the first English one, else the reader's default (SetVoice() with no token).
void SapiEngine::listVoices(IEnumSpObjectTokens* p_Tokens, ISpObjectToken* p_Default)
{
    QString trouble;
    ISpObjectToken* token = nullptr;
    ULONG fetched = 0;
    HRESULT next;
    while ((next = p_Tokens->Next(1, &token, &fetched)) == S_OK && fetched == 1) {
        LPWSTR id = nullptr;
        const HRESULT named = token->GetId(&id);
        if (FAILED(named)) {
            token->Release();
            trouble = withCode(tr("Some of Windows' voices could not be read"), named);
            continue;
        }
        Voice voice;
        voice.id = taken(id);
        voice.name = tokenName(token, voice.id);
        voice.language = tokenLanguage(token);
        m_Voices.append(voice);
        m_Tokens.push_back(token);
    }
    if (FAILED(next))
        trouble = withCode(tr("Some of Windows' voices could not be read"), next);
    if (m_Voices.isEmpty() && trouble.isEmpty())
        trouble = tr("Windows lists its voices, but gave none of them.");
    setVoicesTrouble(trouble);

    LPWSTR defaultId = nullptr;
    const QString reader = SUCCEEDED(p_Default->GetId(&defaultId)) ? taken(defaultId) : QString();
    int english = -1;
    for (int i = 0; i < m_Voices.size(); ++i) {
        if (!isEnglish(m_Voices.at(i).language))
            continue;
        if (m_Voices.at(i).id == reader || english < 0)
            english = i;
        if (m_Voices.at(i).id == reader)
            break;
    }
    if (english >= 0 && m_Voices.at(english).id != reader) {
        m_DefaultToken = m_Tokens.at(size_t(english));
        m_DefaultToken->AddRef();
    }
}

void SapiEngine::say(const QString& p_Text)
{
    if (!make())
        return;
    m_Watch->stop();
    // The utterance being spoken is purged before the voice or the rate changes, so that neither
    // changes under its last words.
    if (state() == State::Speaking)
        m_Voice->Speak(nullptr, SPF_ASYNC | SPF_PURGEBEFORESPEAK, nullptr);
    applyVoice();
    applyRate();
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
    watchUtterance(p_Text);
}

// The voice chosen, once for each choice: a refusal is said once, and the voice spoken with
// stays the one before.
void SapiEngine::applyVoice()
{
    const QString wanted = voice();
    if (m_VoiceApplied && wanted == m_AppliedVoice)
        return;
    // The voice made speaks with the reader's default until another is applied.
    const bool first = !m_VoiceApplied;
    m_VoiceApplied = true;
    m_AppliedVoice = wanted;
    ISpObjectToken* token = m_DefaultToken;
    QString name = tr("Default Voice");
    if (!wanted.isEmpty()) {
        int at = 0;
        while (at < m_Voices.size() && m_Voices.at(at).id != wanted)
            ++at;
        if (at == m_Voices.size()) {
            emit refused(tr("That voice is not installed; the voice before goes on speaking."));
            return;
        }
        token = m_Tokens.at(size_t(at));
        name = m_Voices.at(at).name;
    } else if (first && !token) {
        // The reader's default speaks already.
        return;
    }
    const HRESULT set = m_Voice->SetVoice(token);
    if (FAILED(set)) {
        //: %1 is the voice's name.
        emit refused(withCode(
            tr("Windows would not speak with the voice %1; the voice before goes on speaking")
                .arg(name),
            set));
    }
}

// SAPI's rates run from -10 to 10, each step a factor of the tenth root of three: 10 is three
// times the voice's normal rate, -10 a third of it. The normal rate is the one the reader set in
// Windows, and the program's speed is a step from there.
void SapiEngine::applyRate()
{
    const double factor = qBound(1.0 / 3.0, rate() / 100.0, 3.0);
    const long steps = std::lround(10.0 * std::log(factor) / std::log(3.0));
    const long wanted = qBound(-10L, m_BaseRate + steps, 10L);
    if (wanted == m_AppliedRate)
        return;
    // Asked once for each speed: a refusal is said once, not before every verse.
    m_AppliedRate = wanted;
    if (FAILED(m_BaseRateResult)) {
        emit refused(withCode(tr("The speed cannot be changed: Windows did not tell the voice's "
                                 "normal speed; it speaks at that"),
                              m_BaseRateResult));
        return;
    }
    const HRESULT set = m_Voice->SetRate(wanted);
    if (FAILED(set)) {
        emit refused(withCode(tr("Windows would not change the voice's speed; it speaks at the "
                                 "speed before"),
                              set));
    }
}

void SapiEngine::stop()
{
    m_Watch->stop();
    unwatchUtterance();
    if (!m_Voice || state() != State::Speaking)
        return;
    m_Voice->Speak(nullptr, SPF_ASYNC | SPF_PURGEBEFORESPEAK, nullptr);
    setState(State::Ready);
}

void SapiEngine::check()
{
    if (m_Events && drain())
        return;
    poll();
}

// The voice's news since the last look, in the order it was sent. False where the voice would
// not give it: then it is asked where it is from now on.
bool SapiEngine::drain()
{
    struct News
    {
        SPEVENTENUM what;
        ULONG stream;
        WPARAM length;
        LPARAM position;
    };
    std::vector<News> news;
    SPEVENT events[16] = {};
    ULONG fetched = 0;
    HRESULT got;
    do {
        fetched = 0;
        got = m_Voice->GetEvents(ULONG(std::size(events)), events, &fetched);
        for (ULONG i = 0; i < fetched && i < std::size(events); ++i) {
            news.push_back(
                {events[i].eEventId, events[i].ulStreamNum, events[i].wParam, events[i].lParam});
            clearEvent(events[i]);
        }
    } while (got == S_OK && fetched == std::size(events));
    if (FAILED(got)) {
        m_Events = false;
        return false;
    }
    // A signal's receiver may stop this utterance or hand over the next one: what is left of
    // the news is then the old utterance's, and passed over.
    for (const News& item : news) {
        if (state() != State::Speaking || item.stream != m_Stream)
            continue;
        if (!m_Begun) {
            m_Begun = true;
            emit begun();
            if (state() != State::Speaking || item.stream != m_Stream)
                continue;
        }
        // The word's place in the text, in UTF-16 units as a QString counts them.
        if (item.what == SPEI_WORD_BOUNDARY && item.length > 0) {
            m_Word = ULONG(item.position);
            emit wordReached(int(m_Word));
        } else if (item.what == SPEI_END_INPUT_STREAM) {
            m_Watch->stop();
            setState(State::Ready);
            emit finished();
        }
    }
    return true;
}

// Where the voice sends no news: the utterance has ended when the voice has rendered all it was
// given and the stream it last worked on is this utterance's (before that it may still report
// the end of the one before).
void SapiEngine::poll()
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
    // A short utterance may have been spoken whole between two looks: it was heard all the same.
    if (!m_Begun) {
        m_Begun = true;
        emit begun();
    }
    setState(State::Ready);
    emit finished();
}

void SapiEngine::fail(const QString& p_Why, long p_Result)
{
    m_Watch->stop();
    setState(State::Unavailable, withCode(p_Why, p_Result));
}

QString SapiEngine::withCode(const QString& p_Why, long p_Result)
{
    //: %1 is what went wrong, %2 the error code Windows gave, for those who look it up.
    return tr("%1 (Windows error 0x%2).")
        .arg(p_Why)
        .arg(static_cast<quint32>(p_Result), 8, 16, QLatin1Char('0'));
}
