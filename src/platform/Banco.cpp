/*
 * Wraps Qt's SQLite driver so every failure arrives as an Erro worded in Portuguese. Each Conexao
 * registers its own named QSqlDatabase, opens an existing or new file through a URI, runs
 * statements, scripts and one-value queries, and tracks an open transaction so that closing rolls
 * it back. mapearErro and mapearCodigo sort SQLite's primary code into ErroSemTabela, ErroBanco,
 * ErroEmUso or ErroGeral, and textoSqlite words it. Consulta is a forward-only query on a Conexao,
 * ModeloSobDemanda is a lazily fetched model that owns its own Conexao and reports a read failure
 * once, and Transacao rolls back on destruction unless confirmed.
 */
#include "Banco.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QUrl>

#include <sqlite3.h>

namespace db {

namespace {
// Numbers the connection names, since QSqlDatabase keeps connections by name; fetchAndAddRelaxed
// keeps the numbers distinct even when objects are built on several threads.
QAtomicInt contador;

Erro erroDe(double numero, const QString& texto)
{
    return Erro{numero, texto};
}

// Lets every caller pass a null Erro* when it does not want the error.
void definir(Erro* destino, const Erro& e)
{
    if (destino)
        *destino = e;
}
} // namespace

// Masks an extended code to its low byte, the primary code. A known code gets Portuguese text, and
// SQLite's own text is appended only when it says more than sqlite3_errstr's generic text. For
// example, SQLITE_FULL with texto "x" gives "Banco de dados ou disco cheio (x)", and with an empty
// texto gives the Portuguese text alone.
QString textoSqlite(int codigo, const QString& texto)
{
    const int primario = codigo & 0xff;
    QString pt;
    switch (primario) {
    case SQLITE_BUSY: pt = QStringLiteral("Banco de dados em uso por outro acesso"); break;
    case SQLITE_LOCKED: pt = QStringLiteral("Tabela do banco de dados bloqueada por outro acesso"); break;
    case SQLITE_PERM: pt = QStringLiteral("Permissão de acesso ao banco de dados negada"); break;
    case SQLITE_READONLY: pt = QStringLiteral("Banco de dados somente para leitura"); break;
    case SQLITE_IOERR: pt = QStringLiteral("Erro de leitura ou gravação no disco"); break;
    case SQLITE_FULL: pt = QStringLiteral("Banco de dados ou disco cheio"); break;
    case SQLITE_CANTOPEN: pt = QStringLiteral("Não foi possível abrir o arquivo do banco de dados"); break;
    case SQLITE_CORRUPT: pt = QStringLiteral("Arquivo do banco de dados danificado"); break;
    case SQLITE_NOTADB: pt = QStringLiteral("O arquivo não é um banco de dados"); break;
    case SQLITE_INTERRUPT: pt = QStringLiteral("Operação interrompida"); break;
    // Codes without a translation keep the driver's text, or a generic phrase when it is empty.
    default: return texto.isEmpty() ? QStringLiteral("Erro de banco de dados.") : texto;
    }
    const QString generico = QString::fromUtf8(sqlite3_errstr(primario));
    if (texto.trimmed().isEmpty() || texto.trimmed().compare(generico, Qt::CaseInsensitive) == 0)
        return pt;
    return pt + QStringLiteral(" (") + texto.trimmed() + u')';
}

namespace {

// The order of the checks matters. A missing table is ErroSemTabela whatever its code. Constraint
// failures keep SQLite's raw text as ErroBanco. File-level damage is ErroBanco and contention or
// permission is ErroEmUso, both with the translated text. Anything else is ErroGeral.
Erro mapearCodigo(int codigo, const QString& texto)
{
    const int primario = codigo & 0xff;
    if (texto.contains(QLatin1String("no such table"), Qt::CaseInsensitive))
        return erroDe(ErroSemTabela, texto);
    if (primario == SQLITE_CONSTRAINT || texto.contains(QLatin1String("UNIQUE constraint"), Qt::CaseInsensitive))
        return erroDe(ErroBanco, texto);
    const QString descricao = textoSqlite(primario, texto);
    if (primario == SQLITE_CANTOPEN || primario == SQLITE_NOTADB || primario == SQLITE_CORRUPT)
        return erroDe(ErroBanco, descricao);
    if (primario == SQLITE_BUSY || primario == SQLITE_LOCKED || primario == SQLITE_PERM
        || primario == SQLITE_READONLY)
        return erroDe(ErroEmUso, descricao);
    return erroDe(ErroGeral, descricao);
}

} // namespace

Erro mapearErro(const QSqlError& e)
{
    // nativeErrorCode is a string; toInt yields 0 when it is empty or not numeric, so such an
    // error falls to ErroGeral unless its text names a missing table or a UNIQUE constraint.
    return mapearCodigo(e.nativeErrorCode().toInt(), e.databaseText().isEmpty() ? e.text() : e.databaseText());
}

// A failed BEGIN or COMMIT: the driver reports it without SQLite's code
// (a busy database must still read as a file in use), so it is taken from
// the connection.
Erro Conexao::erroDaTransacao() const
{
    const QSqlError e = m_db.lastError();
    sqlite3* h = handle();
    if (!e.nativeErrorCode().isEmpty() || !h)
        return mapearErro(e);
    // The connection's extended code keeps a busy or locked file mapped to ErroEmUso.
    return mapearCodigo(sqlite3_extended_errcode(h), e.databaseText().isEmpty() ? e.text() : e.databaseText());
}

Conexao::Conexao()
    : m_nome(QStringLiteral("tobri_%1").arg(contador.fetchAndAddRelaxed(1)))
{
}

Conexao::~Conexao()
{
    fechar();
}

bool Conexao::abrir(const QString& caminho, Erro* erro)
{
    return abrirInterno(caminho, true, erro);
}

bool Conexao::criar(const QString& caminho, Erro* erro)
{
    return abrirInterno(caminho, false, erro);
}

// Closes any earlier connection first, so the same name can be registered again on reuse.
// soExistente selects between opening only an existing file and creating one.
bool Conexao::abrirInterno(const QString& caminho, bool soExistente, Erro* erro)
{
    fechar();
    QFileInfo fi(caminho);
    if (soExistente && !fi.isFile()) {
        definir(erro, erroDe(ErroBanco, QStringLiteral("Arquivo não encontrado: %1").arg(caminho)));
        return false;
    }
    // SQLite takes an empty file for an empty database; an existing
    // database is never empty, so it is damaged (a run would only fail
    // later with "no such table").
    if (soExistente && fi.size() == 0) {
        definir(erro, mapearCodigo(SQLITE_NOTADB, QString()));
        return false;
    }
    // The name must be unique per object, or addDatabase would replace another Conexao's
    // connection.
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_nome);
    // A URI with mode=rw refuses to create a missing file.
    QUrl url = QUrl::fromLocalFile(fi.absoluteFilePath());
    url.setQuery(soExistente ? QStringLiteral("mode=rw") : QStringLiteral("mode=rwc"));
    m_db.setDatabaseName(url.toString(QUrl::FullyEncoded));
    // The URI option makes the mode query apply, and the busy timeout makes a locked file wait up
    // to 2000 ms before failing with SQLITE_BUSY.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=2000"));
    if (!m_db.open()) {
        Erro e = mapearErro(m_db.lastError());
        // A failed open that maps to nothing specific is still reported as a problem with the
        // database file.
        if (e.numero == ErroGeral)
            e.numero = ErroBanco;
        definir(erro, e);
        fechar();
        return false;
    }
    m_caminho = fi.absoluteFilePath();
    // Touch the schema so a file that is not a database fails here.
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        Erro e = mapearErro(q.lastError());
        // The probe either meets a file in use or shows that the file is not a usable database.
        e.numero = e.numero == ErroEmUso ? ErroEmUso : ErroBanco;
        definir(erro, e);
        // The statement is dropped before fechar, so no live query still refers to the connection
        // when it is removed.
        q = QSqlQuery();
        fechar();
        return false;
    }
    q.finish();
    // The result is ignored: a failure here does not fail the open.
    executar(QStringLiteral("PRAGMA foreign_keys=OFF"));
    return true;
}

// Returns at once when no connection is registered, so repeated calls and the destructor after a
// failed open do nothing. m_db is emptied before removeDatabase because Qt keeps a connection that
// a QSqlDatabase copy still refers to.
void Conexao::fechar()
{
    if (!m_db.isValid())
        return;
    if (m_db.isOpen()) {
        if (m_emTransacao)
            m_db.rollback();
        m_db.close();
    }
    m_emTransacao = false;
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_nome);
    m_caminho.clear();
}

bool Conexao::aberta() const
{
    return m_db.isValid() && m_db.isOpen();
}

sqlite3* Conexao::handle() const
{
    if (!aberta())
        return nullptr;
    // The driver hands out its native handle inside a QVariant; the type name check returns null
    // for anything but SQLite's handle.
    QVariant v = m_db.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(v.constData());
    return nullptr;
}

// Parameters bind by position, 0 first; afetadas receives the driver's count of changed rows.
bool Conexao::executar(const QString& sql, const QVariantList& params, Erro* erro, int* afetadas)
{
    if (!aberta()) {
        definir(erro, erroDe(ErroBanco, TextoNaoAberto));
        return false;
    }
    QSqlQuery q(m_db);
    if (!q.prepare(sql)) {
        definir(erro, mapearErro(q.lastError()));
        return false;
    }
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    if (!q.exec()) {
        definir(erro, mapearErro(q.lastError()));
        return false;
    }
    if (afetadas)
        *afetadas = q.numRowsAffected();
    return true;
}

// Uses sqlite3_exec directly so a text with several statements runs in one call. Its message is
// freed with sqlite3_free, and the return code travels as the native code so mapearErro classifies
// it like any driver error.
bool Conexao::executarScript(const QString& sql, Erro* erro)
{
    sqlite3* h = handle();
    if (!h) {
        definir(erro, erroDe(ErroBanco, TextoNaoAberto));
        return false;
    }
    char* msg = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_exec(h, utf8.constData(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        QSqlError e(QString(), QString::fromUtf8(msg ? msg : "erro"), QSqlError::StatementError,
                    QString::number(rc));
        sqlite3_free(msg);
        definir(erro, mapearErro(e));
        return false;
    }
    return true;
}

// Returns the first column of the first row. An invalid QVariant means no row or a failure, and
// fimDasLinhas tells the two apart through erro.
QVariant Conexao::escalar(const QString& sql, const QVariantList& params, Erro* erro)
{
    if (!aberta()) {
        definir(erro, erroDe(ErroBanco, TextoNaoAberto));
        return {};
    }
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        definir(erro, mapearErro(q.lastError()));
        return {};
    }
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    if (!q.exec()) {
        definir(erro, mapearErro(q.lastError()));
        return {};
    }
    if (q.next())
        return q.value(0);
    fimDasLinhas(q, erro);
    return {};
}

bool Conexao::tabelaExiste(const QString& tabela, bool& existe, Erro* erro)
{
    existe = false;
    Erro e;
    const QVariant v = escalar(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"),
        {tabela}, &e);
    // A count query always yields a row, so an invalid value without an error is still reported,
    // as ErroGeral.
    if (!e.ok() || !v.isValid()) {
        definir(erro, e.ok() ? erroDe(ErroGeral, QStringLiteral("Erro de banco de dados.")) : e);
        return false;
    }
    existe = v.toInt() > 0;
    return true;
}

bool Conexao::iniciarTransacao(Erro* erro)
{
    if (!aberta()) {
        definir(erro, erroDe(ErroBanco, TextoNaoAberto));
        return false;
    }
    if (!m_db.transaction()) {
        definir(erro, erroDaTransacao());
        return false;
    }
    m_emTransacao = true;
    return true;
}

bool Conexao::confirmar(Erro* erro)
{
    // Confirming with no transaction open succeeds, so callers need not track the state
    // themselves.
    if (!m_emTransacao)
        return true;
    if (!m_db.commit()) {
        definir(erro, erroDaTransacao());
        return false;
    }
    m_emTransacao = false;
    return true;
}

bool Conexao::desfazer()
{
    if (!m_emTransacao)
        return true;
    // The flag is cleared before the rollback, so even a failed rollback leaves the object outside
    // a transaction.
    m_emTransacao = false;
    return m_db.rollback();
}

Consulta::Consulta(Conexao& c)
    : m_q(c.banco())
{
    // Forward-only, so rows already read are not kept by the query.
    m_q.setForwardOnly(true);
}

bool Consulta::preparar(const QString& sql, Erro* erro)
{
    if (!m_q.prepare(sql)) {
        definir(erro, mapearErro(m_q.lastError()));
        return false;
    }
    return true;
}

Consulta& Consulta::bind(int i, const QVariant& v)
{
    m_q.bindValue(i, v);
    return *this;
}

bool Consulta::executar(const QVariantList& params, Erro* erro)
{
    for (int i = 0; i < params.size(); ++i)
        m_q.bindValue(i, params.at(i));
    return executar(erro);
}

bool Consulta::executar(Erro* erro)
{
    if (!m_q.exec()) {
        definir(erro, mapearErro(m_q.lastError()));
        return false;
    }
    return true;
}

bool Consulta::proximo()
{
    if (m_q.next()) {
        m_falhou = false;
        return true;
    }
    // The end of the rows and a read failure both stop next(); m_falhou records which one it was,
    // for erro().
    m_falhou = m_q.lastError().isValid() && m_q.lastError().type() != QSqlError::NoError;
    return false;
}

Erro Consulta::erro() const
{
    return m_falhou ? mapearErro(m_q.lastError()) : Erro{};
}

bool fimDasLinhas(const QSqlQuery& q, Erro* erro)
{
    const QSqlError e = q.lastError();
    if (e.isValid() && e.type() != QSqlError::NoError) {
        definir(erro, mapearErro(e));
        return false;
    }
    return true;
}

// Fetches every row at once, then checks the query's error, because a read failure stops fetching
// just as the last row does. Headers are set even when it fails.
bool preencherModelo(QSqlQueryModel& modelo, QSqlQuery q, const QVariantList& params, const QStringList& titulos,
                     Erro* erro)
{
    bool ok = true;
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    if (q.exec()) {
        modelo.setQuery(std::move(q));
        while (modelo.canFetchMore())
            modelo.fetchMore();
        // A read failure ends the fetching as the last row would; the
        // query's own error tells them apart.
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
        const QSqlError falha = modelo.query(Qt::Disambiguated).lastError();
#else
        const QSqlError falha = modelo.query().lastError();
#endif
        if (falha.isValid()) {
            definir(erro, mapearErro(falha));
            ok = false;
        }
    } else {
        definir(erro, mapearErro(q.lastError()));
        ok = false;
    }
    for (int i = 0; i < titulos.size(); ++i)
        modelo.setHeaderData(i, Qt::Horizontal, titulos.at(i));
    return ok;
}

ModeloSobDemanda::ModeloSobDemanda(QObject* parent)
    : QSqlQueryModel(parent)
{
}

ModeloSobDemanda::~ModeloSobDemanda()
{
    fechar();
}

bool ModeloSobDemanda::abrir(const QString& caminho, const QString& sql, const QVariantList& params,
                             const QStringList& titulos, Erro* erro)
{
    fechar();
    auto conexao = std::make_unique<Conexao>();
    bool ok = conexao->abrir(caminho, erro);
    if (ok) {
        QSqlQuery q(conexao->banco());
        ok = q.prepare(sql);
        for (int i = 0; ok && i < params.size(); ++i)
            q.bindValue(i, params.at(i));
        ok = ok && q.exec();
        if (ok) {
            // The connection is kept before setQuery, so the model's query never outlives its
            // connection; verificarLeitura checks the first fetch that setQuery made.
            m_conexao = std::move(conexao);
            setQuery(std::move(q));
            ok = verificarLeitura(erro);
        } else {
            definir(erro, mapearErro(q.lastError()));
        }
    }
    if (!ok) {
        fechar();
        return false;
    }
    for (int i = 0; i < titulos.size(); ++i)
        setHeaderData(i, Qt::Horizontal, titulos.at(i));
    return true;
}

void ModeloSobDemanda::fechar()
{
    // The statement is finalized before its connection goes (clear() would
    // keep a result of the connection's driver).
    setQuery(QSqlQuery());
    if (m_conexao)
        m_conexao->fechar();
    m_conexao.reset();
    m_falhou = false;
}

void ModeloSobDemanda::fetchMore(const QModelIndex& parent)
{
    // Each lazy fetch is checked, and a failure goes to m_aoFalhar at most once.
    QSqlQueryModel::fetchMore(parent);
    Erro e;
    if (!verificarLeitura(&e) && m_aoFalhar)
        m_aoFalhar(e);
}

bool ModeloSobDemanda::verificarLeitura(Erro* erro)
{
    // A failure is told once; the model then holds the rows read before it.
    if (m_falhou)
        return true;
    // The model's own error is preferred; otherwise the error of its query is used.
    const QSqlError e = lastError().isValid() && lastError().type() != QSqlError::NoError ? lastError()
                                                                                           : query().lastError();
    if (!e.isValid() || e.type() == QSqlError::NoError)
        return true;
    m_falhou = true;
    definir(erro, mapearErro(e));
    return false;
}

Transacao::Transacao(Conexao& c, Erro* erro)
    : m_c(c)
{
    // The transaction is active only if it began; the destructor rolls back an active one.
    m_ativa = m_c.iniciarTransacao(erro);
}

Transacao::~Transacao()
{
    if (m_ativa)
        m_c.desfazer();
}

bool Transacao::confirmar(Erro* erro)
{
    if (!m_ativa)
        return false;
    // A failed commit leaves it active, so the destructor still rolls it back.
    const bool ok = m_c.confirmar(erro);
    if (ok)
        m_ativa = false;
    return ok;
}

void Transacao::desfazer()
{
    if (m_ativa) {
        m_c.desfazer();
        m_ativa = false;
    }
}

} // namespace db
