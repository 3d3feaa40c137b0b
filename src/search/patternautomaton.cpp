/*
 * Answers whether a pattern matches anywhere in a text, without backtracking. Parser turns the
 * symbols of PatternReader into a tree of nodes, Compiler turns the tree into states joined by
 * index, and make() runs both and returns null for a pattern it does not take. A Run then reads a
 * text one character at a time, building deterministic states (sets of the automaton's states) as
 * the text calls for them and keeping them for later texts. The automaton is only read once made,
 * while a Run changes its cache as it matches, so threads may share the first but not the second.
 */
#include "patternautomaton.h"

#include "patternreader.h"
#include "verseindex.h"

#include <QChar>
#include <algorithm>

namespace {

constexpr int InfiniteRepeat = PatternReader::InfiniteRepeat;

// A word character for \b and \B, as QRegExp has it.
bool isWordCharacter(QChar p_Char)
{
    return p_Char.isLetterOrNumber() || p_Char.isMark() || p_Char == QLatin1Char('_');
}

// One node of the tree. Children are indexes into the one vector that holds all nodes, which stay
// good as it grows, and are added before their parent. `predicate` counts for Char, `assertion`
// for Assertion, `least` and `most` for Repeat; Empty is what a failed atom() hands back so that
// its callers still get a valid index.
struct Node
{
    enum Kind { Empty, Char, Assertion, Concat, Alternation, Repeat };
    Kind kind = Empty;
    int predicate = -1;
    PatternAutomaton::State::Kind assertion = PatternAutomaton::State::Final;
    QVector<int> children;
    int least = 0;
    int most = 0; // InfiniteRepeat: unbounded
};

// Takes the pattern's symbols as PatternReader reads them, and builds the tree QRegExp's parser
// would. Anything this parser does not take (or that QRegExp finds invalid) makes it fail.
class Parser
{
public:
    explicit Parser(const QString& p_Pattern) : m_Reader(p_Pattern) {}

    // Reads one token ahead, so the first is fetched before the descent starts. expression() stops
    // at a closing parenthesis as well as at the end; the check for Eos is what refuses "a)b",
    // where tokens are left over. On false, the two vectors may hold part of a tree and p_Root
    // must not be used.
    bool parse(QVector<Node>& p_Nodes, QVector<PatternAutomaton::Predicate>& p_Predicates,
               int& p_Root)
    {
        m_Nodes = &p_Nodes;
        m_Predicates = &p_Predicates;
        nextToken();
        p_Root = expression();
        return !m_Failed && m_Token == Eos;
    }

private:
    enum Token {
        Eos,
        Literal,
        Class,
        Dollar,
        Caret,
        LeftParen,
        RightParen,
        Quantifier,
        Bar,
        WordBoundary,
        NonWordBoundary,
        Unsupported
    };

    void fail() { m_Failed = true; }

    int addNode(Node p_Node)
    {
        m_Nodes->append(std::move(p_Node));
        return m_Nodes->size() - 1;
    }

    void nextToken() { m_Token = token(); }

    // Besides returning the token's kind, leaves its value in m_Literal, m_Class, or m_Least and
    // m_Most. The next call overwrites these, so atom() and factor() must take what they need
    // before they call nextToken().
    Token token()
    {
        const PatternSymbol symbol = m_Reader.next();
        m_Class = PatternAutomaton::Predicate();
        m_Class.isClass = true;
        switch (symbol.kind) {
        case PatternSymbol::End:
            return Eos;
        case PatternSymbol::Literal:
            m_Literal = ushort(symbol.value);
            return Literal;
        case PatternSymbol::Class:
            m_Class.negative = symbol.characters.negated;
            m_Class.escapes = symbol.characters.escapes;
            m_Class.ranges = symbol.characters.ranges;
            return Class;
        case PatternSymbol::Caret:
            return Caret;
        case PatternSymbol::Dollar:
            return Dollar;
        case PatternSymbol::WordBoundary:
            return WordBoundary;
        case PatternSymbol::NonWordBoundary:
            return NonWordBoundary;
        // Capturing makes no difference here: only a yes or no is wanted, and back-references, the
        // one thing that would need the captured text, are refused.
        case PatternSymbol::Group:
        case PatternSymbol::NonCapturingGroup:
            return LeftParen;
        case PatternSymbol::CloseGroup:
            return RightParen;
        case PatternSymbol::Quantifier:
            m_Least = symbol.least;
            m_Most = symbol.most;
            return Quantifier;
        case PatternSymbol::Bar:
            return Bar;
        default:
            // Look-ahead, back-references and what QRegExp finds invalid.
            return Unsupported;
        }
    }

    int expression()
    {
        const int first = term();
        if (m_Token != Bar || m_Failed)
            return first;
        // One node for all the alternatives, so that a long list of them nests nothing.
        Node alternation;
        alternation.kind = Node::Alternation;
        alternation.children << first;
        while (m_Token == Bar && !m_Failed) {
            nextToken();
            alternation.children << term();
        }
        return addNode(alternation);
    }

    // A term with nothing in it, as after the bar in "a|", gives a Concat without children, which
    // compiles to the empty piece. The test of m_Failed also ends the loop: a failing atom() may
    // leave its token unread, and the loop would otherwise meet that token for ever.
    int term()
    {
        Node concat;
        concat.kind = Node::Concat;
        while (m_Token != Eos && m_Token != RightParen && m_Token != Bar && !m_Failed)
            concat.children << factor();
        return addNode(concat);
    }

    // Takes one quantifier at most. A second one straight after it, or one with nothing before it,
    // reaches atom() as a token of its own and makes the parse fail.
    int factor()
    {
        int item = atom();
        if (m_Token == Quantifier && !m_Failed) {
            Node repeat;
            repeat.kind = Node::Repeat;
            repeat.children << item;
            repeat.least = m_Least;
            repeat.most = m_Most;
            item = addNode(repeat);
            nextToken();
        }
        return item;
    }

    int atom()
    {
        Node node;
        switch (m_Token) {
        case Literal: {
            // QRegExp answers a pattern of literals alone by a case-insensitive substring search,
            // which folds case rather than lowering it; the two agree on the plain-case
            // characters, and only those are taken.
            if (!VerseIndex::isPlainCase(QChar(m_Literal))) {
                fail();
                return addNode(node);
            }
            // Holds the lower-cased character, since accepts() lowers the text's character before
            // comparing: "L" in the pattern is kept as "l" and so takes both "l" and "L".
            PatternAutomaton::Predicate literal;
            literal.lower = QChar(m_Literal).toLower().unicode();
            m_Predicates->append(literal);
            node.kind = Node::Char;
            node.predicate = m_Predicates->size() - 1;
            break;
        }
        case Class:
            m_Predicates->append(m_Class);
            node.kind = Node::Char;
            node.predicate = m_Predicates->size() - 1;
            break;
        case Dollar:
        case Caret:
        case WordBoundary:
        case NonWordBoundary:
            node.kind = Node::Assertion;
            node.assertion = m_Token == Dollar         ? PatternAutomaton::State::Dollar
                             : m_Token == Caret        ? PatternAutomaton::State::Caret
                             : m_Token == WordBoundary ? PatternAutomaton::State::Word
                                                       : PatternAutomaton::State::NonWord;
            break;
        // Returns the inner expression's own node, so a quantifier after the parenthesis repeats
        // the whole group: in "(ab)+" factor() wraps the node for "ab".
        case LeftParen: {
            // Groups nest the parser and the compiler; deeper ones are left to QRegExp.
            if (++m_Depth > MostDepth) {
                fail();
                return addNode(node);
            }
            nextToken();
            const int inner = expression();
            --m_Depth;
            if (m_Token != RightParen)
                fail();
            nextToken();
            return inner;
        }
        default:
            fail();
            return addNode(node);
        }
        nextToken();
        return addNode(node);
    }

    PatternReader m_Reader;
    Token m_Token = Eos;
    // The value of the token now in m_Token, as token() left it; only the fields that belong to
    // its kind mean anything.
    ushort m_Literal = 0;
    PatternAutomaton::Predicate m_Class;
    int m_Least = 0;
    int m_Most = 0;
    bool m_Failed = false;
    // Groups open at this point. With MostDepth at 100, a hundred nested groups are taken and the
    // next one fails, which bounds the recursion here and in Compiler::compile().
    int m_Depth = 0;
    static constexpr int MostDepth = 100;
    // Both belong to the caller and are set by parse(); nothing that adds a node may run before
    // that.
    QVector<Node>* m_Nodes = nullptr;
    QVector<PatternAutomaton::Predicate>* m_Predicates = nullptr;
};

} // namespace

// Thompson's construction: each node becomes a fragment with one entry and a list of exits
// left to patch.
struct Compiler
{
    // make() fills these two by position, so their order matters. `states` is the automaton's own
    // vector, appended to directly.
    const QVector<Node>& nodes;
    QVector<PatternAutomaton::State>& states;
    // Once set it stays set, and every later add() fails too, as states are not removed. Callers
    // may therefore go on with a -1 or an empty piece for a moment, as long as the flag is checked
    // before the result is used.
    bool tooLarge = false;

    // Exits are patched by index, since the state vector grows while compiling.
    struct Exit
    {
        int state;
        bool second;
    };
    struct Piece
    {
        int entry = -1; // -1: the fragment is empty (its exits are its entry)
        QVector<Exit> exits;
    };

    int add(PatternAutomaton::State p_State)
    {
        if (states.size() >= PatternAutomaton::MostStates) {
            tooLarge = true;
            return -1;
        }
        states.append(p_State);
        return states.size() - 1;
    }

    // A split to p_Out and p_Out1 (-1 for an arm still to be patched); -1 when too large.
    int addSplit(int p_Out, int p_Out1 = -1)
    {
        PatternAutomaton::State split;
        split.kind = PatternAutomaton::State::Split;
        split.out = p_Out;
        split.out1 = p_Out1;
        return add(split);
    }

    void patch(const QVector<Exit>& p_Exits, int p_To)
    {
        for (const Exit& exit : p_Exits)
            (exit.second ? states[exit.state].out1 : states[exit.state].out) = p_To;
    }

    // Makes p_Piece's entry a real state, so that it can be jumped to.
    int entryOf(Piece& p_Piece)
    {
        if (p_Piece.entry >= 0)
            return p_Piece.entry;
        const int s = addSplit(-1);
        if (s < 0)
            return -1;
        // An empty piece as one state that leads straight on (out1 stays -1: never taken).
        p_Piece.entry = s;
        p_Piece.exits = {{s, false}};
        return s;
    }

    // Joins the two by leading the first one's exits to the second's entry. An empty piece has no
    // state to join, so the other is returned as it is.
    Piece concat(Piece p_First, Piece p_Second)
    {
        if (p_First.entry < 0)
            return p_Second;
        if (p_Second.entry < 0)
            return p_First;
        patch(p_First.exits, p_Second.entry);
        p_First.exits = p_Second.exits;
        return p_First;
    }

    // Puts a split in front: one arm enters the piece, the other becomes a further exit that skips
    // it. An empty piece is returned unchanged, since skipping nothing adds nothing.
    Piece optional(Piece p_Piece)
    {
        if (p_Piece.entry < 0)
            return p_Piece;
        const int s = addSplit(p_Piece.entry);
        if (s < 0)
            return Piece();
        Piece result;
        result.entry = s;
        result.exits = p_Piece.exits;
        result.exits.append({s, true});
        return result;
    }

    // One or more times.
    Piece plus(Piece p_Piece)
    {
        if (p_Piece.entry < 0)
            return p_Piece;
        // The split stands behind the piece: its first arm leads back to the entry, its second
        // goes on. The entry stays the piece's own, so the piece has to be passed once before the
        // split is reached.
        const int s = addSplit(p_Piece.entry);
        if (s < 0)
            return Piece();
        patch(p_Piece.exits, s);
        p_Piece.exits = {{s, true}};
        return p_Piece;
    }

    Piece compile(int p_Node)
    {
        if (tooLarge)
            return Piece();
        const Node& node = nodes.at(p_Node);
        switch (node.kind) {
        case Node::Empty:
            return Piece();
        case Node::Char:
        case Node::Assertion: {
            PatternAutomaton::State state;
            state.kind = node.kind == Node::Char ? PatternAutomaton::State::Char : node.assertion;
            state.predicate = node.predicate;
            const int s = add(state);
            if (s < 0)
                return Piece();
            Piece piece;
            piece.entry = s;
            piece.exits = {{s, false}};
            return piece;
        }
        case Node::Concat: {
            Piece result;
            for (const int child : node.children)
                result = concat(result, compile(child));
            return result;
        }
        // For "a|b|c" the rest starts as c, becomes a split to b or c, and then a split to a or
        // that split. entryOf() gives an empty alternative, as in "a|", a real state, because a
        // split's arm needs an index to lead to.
        case Node::Alternation: {
            // From the last alternative back: each split leads to one alternative or the rest.
            Piece rest = compile(node.children.constLast());
            for (int a = node.children.size() - 2; a >= 0 && !tooLarge; --a) {
                Piece alternative = compile(node.children.at(a));
                const int out = entryOf(alternative);
                const int s = addSplit(out, entryOf(rest));
                if (s < 0)
                    return Piece();
                Piece joined;
                joined.entry = s;
                joined.exits = alternative.exits + rest.exits;
                rest = joined;
            }
            return tooLarge ? Piece() : rest;
        }
        case Node::Repeat: {
            const int child = node.children.at(0);
            if (node.most == 0)
                return Piece();
            Piece result;
            // A state can stand in one place only, so the child is compiled afresh for each copy,
            // though the copies share one predicate. "a{2,4}" becomes a a (a (a)?)?, four
            // character states and two splits; "a{2,}" becomes a a (a+)?, three and two. Large
            // counts and nested ones multiply, which is why tooLarge is tested in the loops.
            for (int i = 0; i < node.least && !tooLarge; ++i)
                result = concat(result, compile(child));
            if (node.most == InfiniteRepeat) {
                Piece tail = plus(compile(child));
                return concat(result, optional(tail));
            }
            // The copies past the least, each one optional and only if the one before matched.
            Piece rest;
            for (int i = node.least; i < node.most && !tooLarge; ++i)
                rest = optional(concat(compile(child), rest));
            return concat(result, rest);
        }
        }
        return Piece();
    }
};

// Returns null when the parser does not take the pattern or its states would exceed MostStates, so
// the caller must check and have another way to match. The final state counts towards that limit,
// which leaves the pattern itself MostStates - 1.
std::shared_ptr<const PatternAutomaton> PatternAutomaton::make(const QString& p_Pattern)
{
    QVector<Node> nodes;
    std::shared_ptr<PatternAutomaton> automaton(new PatternAutomaton);
    int root = -1;
    Parser parser(p_Pattern);
    if (!parser.parse(nodes, automaton->m_Predicates, root))
        return nullptr;
    Compiler compiler{nodes, automaton->m_States};
    Compiler::Piece whole = compiler.compile(root);
    if (compiler.tooLarge)
        return nullptr;
    State final;
    final.kind = State::Final;
    const int finalState = compiler.add(final);
    if (finalState < 0)
        return nullptr;
    compiler.patch(whole.exits, finalState);
    // A pattern that compiles to nothing has no entry and no exits; starting at the final state
    // makes it match every text.
    automaton->m_Start = whole.entry >= 0 ? whole.entry : finalState;
    return automaton;
}

PatternAutomaton::~PatternAutomaton() = default;

// Tests the character exactly as given, without regard to case: it is in the class if an escape or
// one of the ranges (pairs of first and last, both included) takes it, and `negative` turns the
// answer round.
bool PatternAutomaton::Predicate::holds(ushort p_Char) const
{
    const QChar c(p_Char);
    bool escaped = false;
    if (escapes != 0) {
        const bool word = isWordCharacter(c);
        const bool space = c.isSpace();
        const bool digit = c.isDigit();
        escaped =
            ((escapes & WordEscape) != 0 && word) || ((escapes & NonWordEscape) != 0 && !word) ||
            ((escapes & SpaceEscape) != 0 && space) ||
            ((escapes & NonSpaceEscape) != 0 && !space) ||
            ((escapes & DigitEscape) != 0 && digit) || ((escapes & NonDigitEscape) != 0 && !digit);
    }
    if (escaped)
        return !negative;
    for (int r = 0; r + 1 < ranges.size(); r += 2)
        if (p_Char >= ranges.at(r) && p_Char <= ranges.at(r + 1))
            return !negative;
    return negative;
}

bool PatternAutomaton::Predicate::accepts(ushort p_Char) const
{
    const QChar c(p_Char);
    if (!isClass)
        return c.toLower().unicode() == lower;
    // Case is ignored by trying both forms. A plain class needs one of them: "[A-Z]" takes "q"
    // through "Q". A negated class needs both: "[^a]" must refuse "A", whose upper form alone
    // would pass.
    const ushort low = c.toLower().unicode();
    const ushort up = c.toUpper().unicode();
    return negative ? holds(low) && holds(up) : holds(low) || holds(up);
}

// One deterministic state: the automaton's states reached (character states, assertions not yet
// decided and the final state), with what came before: the start of the text, a word character
// or another.
struct PatternAutomaton::Run::DfaState
{
    QVector<int> key; // the flag, then the states, ascending
    // The state to go to for each character below 128: an index into m_States, Matched, or Unknown
    // until transition() has worked it out. Other characters are in `others`, where a missing
    // entry means the same as Unknown.
    std::array<int, 128> ascii;
    QHash<ushort, int> others;
    int atEnd = Unknown; // 1 or 0 once known
    DfaState() { ascii.fill(Unknown); }
};

namespace {
// The first number of every key. AtStart and AfterOther are alike for \b and \B, but only AtStart
// lets ^ hold.
enum Flag { AtStart = 0, AfterWord = 1, AfterOther = 2 };
} // namespace

// m_Seen is sized from m_Automaton, not from the parameter, which has been moved from by then;
// m_Automaton must therefore stay declared before it.
PatternAutomaton::Run::Run(std::shared_ptr<const PatternAutomaton> p_Automaton)
    : m_Automaton(std::move(p_Automaton)), m_Seen(m_Automaton->m_States.size(), 0)
{
}

PatternAutomaton::Run::~Run()
{
    clear();
}

// Frees every cached state, so each index handed out before is void. m_Clears lets transition()
// notice that this happened while it was interning.
void PatternAutomaton::Run::clear()
{
    qDeleteAll(m_States);
    m_States.clear();
    m_Ids.clear();
    m_Initial = Unknown;
    ++m_Clears;
}

// Adds to p_Into the states p_State leads to without reading a character, stopping at character
// states, assertions and the final state. States already marked in this generation are skipped.
void PatternAutomaton::Run::addClosure(int p_State, QVector<int>& p_Into)
{
    const QVector<State>& states = m_Automaton->m_States;
    m_Stack.clear();
    m_Stack.append(p_State);
    while (!m_Stack.isEmpty()) {
        const int s = m_Stack.takeLast();
        // A negative index is the unused arm of a split made by entryOf(). The generation mark
        // also ends loops that read nothing: in "(a?)*" the split of the repeat and that of "a?"
        // lead to each other.
        if (s < 0 || m_Seen[s] == m_Generation)
            continue;
        m_Seen[s] = m_Generation;
        const State& state = states.at(s);
        if (state.kind == State::Split) {
            m_Stack.append(state.out1);
            m_Stack.append(state.out);
        } else {
            p_Into.append(s);
        }
    }
}

// Returns the index of the state for this key, making it if it is new. The states after the flag
// are sorted so that one set reached in two orders is found as one state. A full cache is emptied
// first, so the caller must use the index returned and drop those it had.
int PatternAutomaton::Run::intern(QVector<int>& p_Key)
{
    std::sort(p_Key.begin() + 1, p_Key.end());
    const auto found = m_Ids.constFind(p_Key);
    if (found != m_Ids.constEnd())
        return found.value();
    if (m_States.size() >= MostCachedStates)
        clear();
    DfaState* state = new DfaState;
    state->key = p_Key;
    m_States.append(state);
    m_Ids.insert(p_Key, m_States.size() - 1);
    return m_States.size() - 1;
}

int PatternAutomaton::Run::initial()
{
    if (m_Initial == Unknown) {
        ++m_Generation;
        QVector<int> key{AtStart};
        addClosure(m_Automaton->m_Start, key);
        m_Initial = intern(key);
    }
    return m_Initial;
}

// Decides the assertions in a set, now that the characters on both sides are known, and leaves in
// m_Resolved the set with all that the holding ones lead to. p_Next is the character about to be
// read, or -1 at the end of the text, which counts as no word character. Returns whether the final
// state is among them, that is, whether a match ends here.
bool PatternAutomaton::Run::resolve(const QVector<int>& p_Set, int p_Flag, int p_Next)
{
    const QVector<State>& states = m_Automaton->m_States;
    ++m_Generation;
    m_Resolved.clear();
    for (int i = 1; i < p_Set.size(); ++i) {
        // Marked as seen so that addClosure() does not add again what the set already holds.
        m_Seen[p_Set.at(i)] = m_Generation;
        m_Resolved.append(p_Set.at(i));
    }
    const bool before = p_Flag == AfterWord;
    const bool after = p_Next >= 0 && isWordCharacter(QChar(ushort(p_Next)));
    bool final = false;
    // Goes by index because addClosure() appends to m_Resolved during the loop. What it appends is
    // visited in turn, so assertions in a row, as in "^\b", are decided in one pass.
    for (int i = 0; i < m_Resolved.size(); ++i) {
        const State& state = states.at(m_Resolved.at(i));
        bool holds = false;
        switch (state.kind) {
        case State::Final:
            final = true;
            continue;
        case State::Char:
        case State::Split:
            continue;
        case State::Caret:
            holds = p_Flag == AtStart;
            break;
        case State::Dollar:
            holds = p_Next < 0;
            break;
        case State::Word:
            holds = before != after;
            break;
        case State::NonWord:
            holds = before == after;
            break;
        }
        if (holds)
            addClosure(state.out, m_Resolved);
    }
    return final;
}

void PatternAutomaton::Run::remember(int p_State, int p_Char, int p_To)
{
    DfaState* state = m_States.at(p_State);
    if (p_Char < 128)
        state->ascii[p_Char] = p_To;
    else
        state->others.insert(ushort(p_Char), p_To);
}

// Works out where p_Char leads and caches it. With "ab" as states 0 (a), 1 (b) and 2 (final), the
// text "cab" goes from key {0, 0} to {1, 0}, {1, 0, 1} and {1, 0, 2}, the first number being the
// flag. The final state in the last key is noticed on the next character, or by matchesAtEnd().
int PatternAutomaton::Run::transition(int p_State, int p_Char)
{
    // Copied: interning may empty the cache and free the state.
    const QVector<int> from = m_States.at(p_State)->key;
    if (resolve(from, from.at(0), p_Char)) {
        remember(p_State, p_Char, Matched);
        return Matched;
    }
    const QVector<State>& states = m_Automaton->m_States;
    const QVector<Predicate>& predicates = m_Automaton->m_Predicates;
    const bool word = isWordCharacter(QChar(ushort(p_Char)));
    QVector<int> key{word ? AfterWord : AfterOther};
    const QVector<int> resolved = m_Resolved;
    // A new generation, because resolve() has marked the states of the old set, and those reached
    // again after this character would otherwise be left out.
    ++m_Generation;
    for (const int s : resolved) {
        const State& state = states.at(s);
        if (state.kind == State::Char && predicates.at(state.predicate).accepts(ushort(p_Char)))
            addClosure(state.out, key);
    }
    // A match may start at every position.
    addClosure(m_Automaton->m_Start, key);
    // If interning emptied the cache, p_State no longer names the state we came from, and
    // remembering the step would write it into another state or past the end.
    const int clears = m_Clears;
    const int to = intern(key);
    if (m_Clears == clears)
        remember(p_State, p_Char, to);
    return to;
}

bool PatternAutomaton::Run::matchesAtEnd(int p_State)
{
    DfaState* state = m_States.at(p_State);
    // Worked out once per state. resolve() does not intern, so the pointer stays good across the
    // call.
    if (state->atEnd == Unknown)
        state->atEnd = resolve(state->key, state->key.at(0), -1) ? 1 : 0;
    return state->atEnd == 1;
}

// Reads each character once and stops as soon as a match is known to have ended. Only steps not
// met before cost more than a lookup, in this text or in earlier ones given to the same Run.
bool PatternAutomaton::Run::matches(const QString& p_Text)
{
    int current = initial();
    // constData(), not utf16(): the latter copies a text made from raw data, and so writes to a
    // string that other threads read.
    const ushort* text = reinterpret_cast<const ushort*>(p_Text.constData());
    const int length = p_Text.size();
    for (int i = 0; i < length; ++i) {
        const ushort c = text[i];
        const DfaState* state = m_States.at(current);
        int to = Unknown;
        if (c < 128) {
            to = state->ascii[c];
        } else {
            const auto found = state->others.constFind(c);
            if (found != state->others.constEnd())
                to = found.value();
        }
        if (to == Unknown)
            to = transition(current, c);
        if (to == Matched)
            return true;
        current = to;
    }
    return matchesAtEnd(current);
}
