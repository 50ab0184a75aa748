// Replays a fuzz target's corpus as an ordinary test: every file under the
// folders (or the files) given, in name order, once each.
#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    QStringList entradas;
    for (int i = 1; i < argc; ++i) {
        const QString a = QFile::decodeName(argv[i]);
        if (QFileInfo(a).isDir()) {
            QDirIterator it(a, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                entradas << it.next();
        } else {
            entradas << a;
        }
    }
    std::sort(entradas.begin(), entradas.end());
    if (entradas.isEmpty()) {
        std::fprintf(stderr, "nenhuma entrada a reproduzir\n");
        return 1;
    }
    // The empty input first: every target must take it.
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(""), 0);
    for (const QString& e : std::as_const(entradas)) {
        QFile f(e);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(e), qPrintable(f.errorString()));
            return 1;
        }
        const QByteArray b = f.readAll();
        std::fprintf(stderr, "%s\n", qPrintable(QFileInfo(e).fileName()));
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(b.constData()), static_cast<size_t>(b.size()));
    }
    std::printf("%lld entradas reproduzidas\n", static_cast<long long>(entradas.size()) + 1);
    return 0;
}
