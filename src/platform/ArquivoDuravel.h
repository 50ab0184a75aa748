#pragma once
// Files renamed into place survive a power cut: the data reaches the disk
// before the rename, and the rename itself is synced with its folder. Every
// file the program puts in place by a rename goes through colocarNoLugar.
#include <QString>

class QFile;
class QFileDevice;

#include <functional>

namespace digesto {
class Fluxo;
}

namespace duravel {

// The system's text for an errno value, in the user's language.
QString textoErrno(int erro);
// Why the last call on `f` failed, in the user's language: QFile words the
// system's reasons itself, in English, so its text is taken back to the
// errno it came from; a text of Qt's own is given as it is, except its
// default (no reason kept), which becomes MsgSemMotivo.
QString motivoArquivo(const QFileDevice& f);
// The reason of a failure the system did not explain.
inline const QString MsgSemMotivo = QStringLiteral("o sistema não informou o motivo");

// Writes all `n` bytes at `dados` to `f`. A short count is no reason: the
// rest is written again, so a failure is worded from the error of the
// write that failed (a full disk's, say), never from Qt's default text.
// False with that reason; errno then holds its value (0 when the system
// gave none). Every write whose failure reaches a user goes through here.
bool escrever(QFileDevice& f, const char* dados, qint64 n, QString* motivo = nullptr);
bool escrever(QFileDevice& f, const QByteArray& bytes, QString* motivo = nullptr);
// Closes a file open for writing; false with the reason (errno as above)
// when the close reports a failure of the data written.
bool fechar(QFileDevice& f, QString* motivo = nullptr);

// What stands at `caminho` when it is neither a file nor missing, in the
// user's words: a folder is "É um diretório", a link (never followed) or a
// FIFO is named so, anything else (a socket, a device) is not a file. Empty
// for a file or nothing.
QString itemAlheio(const QString& caminho);
inline const QString MsgItemLink = QStringLiteral("É um link simbólico");
inline const QString MsgItemFifo = QStringLiteral("É um pipe nomeado");
inline const QString MsgItemEspecial = QStringLiteral("Não é um arquivo comum");

// Flushes a closed file's data to disk. False with the system's reason.
bool sincronizarArquivo(const QString& caminho, QString* motivo = nullptr);
// Flushes a file open for writing, created at `caminho`, to disk through its
// own descriptor (the file flushed is the file written). False with the reason.
bool sincronizarArquivo(QFile& aberto, const QString& caminho, QString* motivo = nullptr);
// Syncs a folder, so a rename or a new name in it is on disk.
bool sincronizarPasta(const QString& pasta, QString* motivo = nullptr);
// Creates the folder `pasta` and those of its parents that are missing, one
// by one from the outermost, syncing each new name in its parent. True when
// it is a folder at the end (also when it was one already). False with
// `item` the folder that could not be created (or the parent whose sync
// failed) and `motivo` the system's reason.
bool criarPasta(const QString& pasta, QString* item = nullptr, QString* motivo = nullptr);
// Puts a finished, closed temporary file in place of `destino` (same
// folder): flush, atomic rename over the old file, folder sync. Anything but
// a file at `temporario` (a folder, a link, a FIFO) is refused by name, as
// itemAlheio words it, and left. A failure
// before the rename leaves the destination as it was and the temporary file
// for the caller; a failed folder sync leaves the new file in place, its
// name not known to be on disk (the caller records nothing that relies on it).
bool colocarNoLugar(const QString& temporario, const QString& destino, QString* motivo = nullptr);
// Copies `origem` into `temporario` (a new file) and puts it in place of
// `destino` as colocarNoLugar does; on a failure the temporary file is
// removed and `motivo` holds the system's reason (for instance a full disk).
// With `digesto`, every byte written is fed to it.
bool copiarParaOLugar(const QString& origem, const QString& temporario, const QString& destino,
                      QString* motivo = nullptr, digesto::Fluxo* digesto = nullptr);

// Renames a file over `destino` (atomic; no flush, no folder sync: for a
// sequence of renames whose folder is synced once). False with the reason.
bool renomear(const QString& origem, const QString& destino, QString* motivo = nullptr);
// Removes a file; true when it is gone (also when it was not there),
// else false with the system's reason.
bool remover(const QString& caminho, QString* motivo = nullptr);
// Creates a new file for writing in `arquivo`: never over an existing name,
// never through a link planted at that name. False with the reason. The
// file is unbuffered: each write reaches the system at once, so its
// failure comes with the system's error (QFile's buffer would meet it at a
// flush, with no reason kept).
bool criarNovo(QFile& arquivo, const QString& caminho, QString* motivo = nullptr);
// The same for a temporary name of the program's own: what a stopped run
// left at that name (a file, or a link, which is not followed) is removed
// first. Whatever cannot be removed (a folder) or a name that cannot be
// created fails it, with `motivo` naming the temporary item and the reason.
bool criarTemporario(QFile& arquivo, const QString& caminho, QString* motivo = nullptr);
// The first step of criarTemporario alone, for a temporary file another
// library creates (a database): true when nothing stands at the name.
bool liberarTemporario(const QString& caminho, QString* motivo = nullptr);
// Told after "<item>: <reason>" when something not a file stands there.
inline const QString MsgItemNoTemporario =
    QStringLiteral("Há na pasta um item com esse nome: remova-o ou renomeie-o e tente novamente.");
// Writes `bytes` into the new temporary file `temporario` and puts it in
// place of `destino` as colocarNoLugar does; on a failure the temporary
// file is removed.
bool gravarNoLugar(const QByteArray& bytes, const QString& temporario, const QString& destino,
                   QString* motivo = nullptr);

// What the file layer did, for tests: each new file ("criar"), each flush of
// a file ("arquivo"), each rename ("renomear", with the destination), each
// removal ("remover"), each folder sync ("pasta") and each new folder
// ("criarPasta"). The observer is called before the step and answers 0 to
// let it be done, or an errno value (not EINTR) that the step's system call
// then fails with, in place of doing it.
struct Passo {
    QString tipo;
    QString caminho;
    QString destino;
};
using Observador = std::function<int(const Passo&)>;
// Replaces the observer (an empty one: none).
void observar(Observador o);

// Sets an observer for its lifetime (the earlier one comes back after).
class Observando {
public:
    explicit Observando(Observador o);
    ~Observando();
    Observando(const Observando&) = delete;
    Observando& operator=(const Observando&) = delete;

private:
    Observador m_anterior;
};

} // namespace duravel
