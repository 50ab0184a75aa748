/*
 * Shows the startup splash window, whose picture is painted in code, and decides whether the
 * program may go on. Form_Load takes the single-instance lock on the data folder, removes the
 * scratch files a killed run left, checks the regional number and date settings, centres the
 * window on the primary screen and starts a one-second timer. When it returns false, nothing is
 * started. When the timer fires, the splash hides and the main validation form is loaded. If that
 * load fails, the process exits with code 1.
 */
#include "frmAbertura.h"

#include "Geral.h"

#include "frmPrincipalValidacao.h"
#include "platform/CursorEspera.h"
#include "platform/Dialogos.h"
#include "platform/Formularios.h"
#include "platform/InstanciaUnica.h"
#include "platform/Pastas.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The splash picture: a stack of ledger sheets with a check mark, drawn so
// that no image file is needed.
class Figura : public QWidget {
public:
    explicit Figura(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(150, 170);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor tinta(0x1f, 0x4e, 0x79);
        // Sheets are painted back to front (i from 2 down to 0), so the white top sheet is drawn
        // last, over the tinted ones. Each lower sheet sits 10 further right and down: i = 2
        // starts at 38,34.
        for (int i = 2; i >= 0; --i) {
            const QRectF folha(18 + i * 10, 14 + i * 10, 96, 124);
            p.setPen(QPen(tinta, 1.5));
            p.setBrush(i == 0 ? QColor(Qt::white) : QColor(0xe8, 0xee, 0xf5));
            p.drawRoundedRect(folha, 4, 4);
        }
        // Ruled lines and a column of figures on the top sheet.
        p.setPen(QPen(QColor(0x9a, 0xb3, 0xcc), 1));
        // Rules at y = 40, 52, …, 112: seven lines, since 124 passes 120.
        for (int y = 40; y <= 120; y += 12)
            p.drawLine(QPointF(28, y), QPointF(104, y));
        p.setPen(QPen(QColor(0xc0, 0x50, 0x40), 1));
        p.drawLine(QPointF(80, 24), QPointF(80, 130));
        QPainterPath visto;
        visto.moveTo(60, 128);
        visto.lineTo(80, 148);
        visto.lineTo(128, 96);
        p.setPen(QPen(QColor(0x2e, 0x8b, 0x57), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(visto);
    }
};

} // namespace

// Checked in order: number format, then short date, then long date. The first mismatch sets its
// own message and returns false.
bool testaConfiguracaoRegional(const ValoresLocale& v, QString& mensagem)
{
    // The grouping text loses its last two characters ("3;0" gives "3");
    // a shorter text leaves nothing, which fails.
    const QString agrupamento = v.agrupamento.size() >= 2 ? v.agrupamento.left(v.agrupamento.size() - 2) : QString();
    if (v.separadorDecimal != QLatin1String(",") || v.separadorMilhar != QLatin1String(".")
        || agrupamento != QLatin1String("3") || v.digitosDecimais != QLatin1String("2")) {
        mensagem = MsgConfigNumero;
        return false;
    }
    // toUpper lets "dd/MM/yyyy" in any letter case pass.
    if (v.dataCurta.toUpper() != QLatin1String("DD/MM/YYYY") || v.separadorData != QLatin1String("/")) {
        mensagem = MsgConfigDataCurta;
        return false;
    }
    if (v.dataLonga.left(2) != QLatin1String("d'")) {
        mensagem = MsgConfigDataLonga;
        return false;
    }
    // Cleared on success so the caller never sees text from an earlier failed check.
    mensagem.clear();
    return true;
}

void encerrarPrograma(int codigo)
{
    // QCoreApplication::exit does nothing unless an event loop is running. The call is made only
    // at loop level above zero; before the loop starts, the caller must stop on its own.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(codigo);
}

frmAbertura::frmAbertura(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmAbertura"));
    // Closing the window does not delete the object.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* moldura = new QFrame(this);
    moldura->setStyleSheet(QStringLiteral("QFrame#moldura { background: #f4f7fb; border: 2px solid #1f4e79; }"));
    moldura->setObjectName(QStringLiteral("moldura"));

    auto* figura = new Figura(moldura);
    figura->setObjectName(QStringLiteral("imgLogo"));

    auto* lblOrgao = new QLabel(QStringLiteral("Ministério da Lumeira") + QString(8, u' ')
                                    + QStringLiteral("Secretaria da Orvane do Brasil"),
                                moldura);
    lblOrgao->setObjectName(QStringLiteral("lblOrgao"));
    lblOrgao->setWordWrap(true);
    // Narrow enough that the authority goes to a line of its own.
    lblOrgao->setFixedWidth(300);
    QFont fOrgao = lblOrgao->font();
    fOrgao.setPointSize(11);
    fOrgao.setBold(true);
    lblOrgao->setFont(fOrgao);

    auto* lblProduto = new QLabel(QStringLiteral("Tobri Arquivos Contábeis"), moldura);
    lblProduto->setObjectName(QStringLiteral("lblProduto"));
    lblProduto->setWordWrap(true);
    QFont fProduto = lblProduto->font();
    fProduto.setPointSize(19);
    fProduto.setBold(true);
    lblProduto->setFont(fProduto);
    lblProduto->setStyleSheet(QStringLiteral("color: #1f4e79;"));

    auto* textos = new QVBoxLayout;
    textos->addWidget(lblOrgao);
    textos->addStretch();
    textos->addWidget(lblProduto);
    textos->addStretch();

    auto* dentro = new QHBoxLayout(moldura);
    dentro->setContentsMargins(18, 18, 24, 18);
    dentro->setSpacing(20);
    dentro->addWidget(figura, 0, Qt::AlignVCenter);
    dentro->addLayout(textos, 1);

    auto* fora = new QVBoxLayout(this);
    fora->setContentsMargins(0, 0, 0, 0);
    fora->addWidget(moldura);
    // Form_Load centres the window using this fixed size.
    setFixedSize(600, 230);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Never before the full second.
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &frmAbertura::Timer1_Timer);
}

frmAbertura::~frmAbertura() = default;

bool frmAbertura::Form_Load()
{
    return Form_Load(lerValoresLocale());
}

bool frmAbertura::Form_Load(const ValoresLocale& valores)
{
    // Kept in a member, so the lock object lives as long as this form does.
    m_instancia = std::make_unique<InstanciaUnica>(pastas().dados);
    if (!m_instancia->adquirir()) {
        // The normal cursor returns before either dialog is shown.
        cursorPadrao();
        // Only a running copy is "another session"; a folder that cannot be
        // used is named with the system's reason.
        if (m_instancia->emUso())
            dlg::MsgBox(MsgSessaoAberta, dlg::Icone::Informacao, dlg::Botoes::Ok, TituloSessaoAberta);
        else
            dlg::MsgBox(m_instancia->motivo(), dlg::Icone::Critico);
        return false;
    }
    // The lock is ours: nothing else writes the scratch files a kill left.
    removeTemporarios();

    // The help topics are read from the program folder's help/ by number;
    // there is no help file to register.

    QString mensagem;
    // Runs only after the lock is held and the scratch files are gone. On failure the lock is kept
    // and false is returned.
    if (!testaConfiguracaoRegional(valores, mensagem)) {
        dlg::MsgBox(mensagem, dlg::Icone::Critico);
        return false;
    }

    if (QScreen* tela = QGuiApplication::primaryScreen()) {
        const QRect r = tela->geometry();
        // Centred within the screen's geometry. On a 1920×1080 screen at 0,0 this gives
        // (1920−600)/2 = 660 and (1080−230)/2 = 425.
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }

    // The splash stays at least one second before the main form appears.
    Timer1->setInterval(1000);
    Timer1->start();
    return true;
}

void frmAbertura::Timer1_Timer()
{
    // The timer repeats by default; stopping it here makes this handler run once.
    Timer1->stop();
    hide();
    auto* principal = new frmPrincipalValidacao;
    Formularios::adicionar(principal);
    // A main form that fails to load is unloaded and the process exits with code 1. The splash
    // stays hidden.
    if (!principal->Form_Load()) {
        Formularios::descarregar(principal);
        encerrarPrograma(1);
        return;
    }
    principal->show();
}
