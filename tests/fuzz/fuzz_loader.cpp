// libFuzzer target: the loader must survive any bytes at all as a data file.
//
// Each input is written to a file and read by the loader of a real main window. The inputs are
// mostly kept in the data file's framing: the custom mutator unpacks an input that is framed,
// mutates the XML inside and packs it again, so that the fuzzer reaches the parser rather than
// stopping at the decompressor; every so often it mutates the raw bytes instead.

#include "testsupport.h"

#include <QApplication>
#include <QByteArray>
#include <QTemporaryFile>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" size_t LLVMFuzzerMutate(uint8_t* p_Data, size_t p_Size, size_t p_MaxSize);

namespace {

void dropMessage(QtMsgType, const QMessageLogContext&, const QString&)
{
    // qUncompress reports every damaged stream on the warning channel; millions of runs of it
    // would bury the fuzzer's own output.
}

struct Harness
{
    Harness()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(dropMessage);
        application = std::make_unique<QApplication>(argc, argv);
        // Keep the compiled-in text out of the window: each new window then starts empty.
        noData = std::make_unique<FixtureData>(QString());
        file.open();
    }

    MainWindow& window()
    {
        // Every call appends the books it reads; a fresh window now and then bounds the memory.
        if (!current || ++calls % 256 == 0)
            current = std::make_unique<MainWindow>();
        return *current;
    }

    int argc = 1;
    char name[12] = "fuzz_loader";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> application;
    std::unique_ptr<FixtureData> noData;
    QTemporaryFile file;
    std::unique_ptr<MainWindow> current;
    unsigned calls = 0;
};

Harness& harness()
{
    static Harness instance;
    return instance;
}

} // namespace

// Everything the toolkit sets up once (the application, fonts, the first window) happens here,
// before the fuzzer starts to watch every run for memory that is not given back.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    harness().window();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
    Harness& h = harness();
    h.file.resize(0);
    h.file.seek(0);
    h.file.write(reinterpret_cast<const char*>(p_Data), static_cast<qint64>(p_Size));
    h.file.flush();
    MainWindowInspector(h.window()).readBookFromFile(h.file.fileName());
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* p_Data, size_t p_Size, size_t p_MaxSize,
                                          unsigned int p_Seed)
{
    harness(); // the message handler, before qUncompress speaks
    QByteArray text;
    if (p_Seed % 8 != 0)
        text = qUncompress(reinterpret_cast<const uchar*>(p_Data), static_cast<int>(p_Size));
    if (text.isEmpty())
        return LLVMFuzzerMutate(p_Data, p_Size, p_MaxSize);

    // Room to grow the XML by half again; the packed result must still fit p_MaxSize.
    const int size = text.size();
    text.resize(size + size / 2 + 16);
    const size_t mutated =
        LLVMFuzzerMutate(reinterpret_cast<uint8_t*>(text.data()), static_cast<size_t>(size),
                         static_cast<size_t>(text.size()));
    text.resize(static_cast<int>(mutated));
    const QByteArray packed = qCompress(text, 9);
    if (static_cast<size_t>(packed.size()) > p_MaxSize)
        return LLVMFuzzerMutate(p_Data, p_Size, p_MaxSize);
    std::memcpy(p_Data, packed.constData(), static_cast<size_t>(packed.size()));
    return static_cast<size_t>(packed.size());
}
