/*
 * Builds the validation results navigator: a bar of three group buttons, each above a tab strip
 * whose captions come from Grupos, beside a panel that holds one embedded result window at a time.
 * A click on a group button or a tab turns into a window name: the group's first window, or the
 * Abas entry for the selected caption. That name goes to MostraFilho, which unloads the previous
 * window, loads the new one, embeds it in elaChild and then widens the form so the window's grid
 * fits. Form_Load locks the menus and Form_Unload unlocks them.
 */
#include "frmVerificacaoPendencias.h"

#include "shell/Geral.h"
#include "shell/HelpContexts.h"
#include "shell/Menus.h"
#include "shell/Outlook.h"
#include "shell/BotoesJanela.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// One group of the bar; primeira is the same window Abas gives for the first caption in abas, so a
// button click and a click on the first tab show the same window.
struct Grupo {
    const char* botao;
    const char* abas;       // captions joined by "|"
    const char* primeira;   // window of the first tab
};

// Indexed 0 to 2 by the group number the lambdas capture, so the constructor's loop, the range
// check in elaOlbtn_Click and this table must all count three.
const Grupo Grupos[] = {
    {"Lançamentos", "Lançamento Diário Geral", "frmLancamentogeral"},
    {"Saldos",
     "Saldo Final Diário Geral|Saldo Final Diário Auxiliar|Saldo Inicial Diário Geral|Saldo Inicial Diário Auxiliar",
     "frmSaldoFinalGeral"},
    {"Lançamentos x Saldos", "Débitos|Créditos", "frmLancamentoSaldoDebito"},
};

// Caption-to-window table for janelaDaAba; its captions must match the ones in Grupos byte for
// byte.
const struct {
    const char* legenda;
    const char* janela;
} Abas[] = {
    {"Lançamento Diário Geral", "frmLancamentogeral"},
    {"Saldo Final Diário Geral", "frmSaldoFinalGeral"},
    {"Saldo Final Diário Auxiliar", "frmSaldoFinalAuxiliar"},
    {"Saldo Inicial Diário Geral", "frmSaldoInicialGeral"},
    {"Saldo Inicial Diário Auxiliar", "FrmSaldoInicialAuxiliar"},
    {"Débitos", "frmLancamentoSaldoDebito"},
    {"Créditos", "frmLancamentoSaldoCredito"},
};

} // namespace

frmVerificacaoPendencias::frmVerificacaoPendencias(QWidget* parent)
    : Formulario(parent)
{
    setWindowTitle(QStringLiteral("Resultado da Validação"));
    definirContextoAjuda(ajuda::frmVerificacaoPendencias);

    LblcnpjPeriodo = new QLabel(this);
    LblcnpjPeriodo->setObjectName(QStringLiteral("LblcnpjPeriodo"));
    QFont negrito = LblcnpjPeriodo->font();
    negrito.setBold(true);
    LblcnpjPeriodo->setFont(negrito);

    elaCanvas = new QWidget(this);
    elaCanvas->setObjectName(QStringLiteral("elaCanvas"));
    elaOutlook = new PainelElastico(elaCanvas);
    elaOutlook->setObjectName(QStringLiteral("elaOutlook"));
    // The bar's width is that caption's pixel width in the form's font plus 40.
    elaOutlook->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("Saldo Inicial Diário Auxiliar")) + 40);
    elaOutlook->setMinimumHeight(300);
    // g is captured by value, so each button and strip reports its own group index.
    for (int g = 0; g < 3; ++g) {
        auto* botao = novoBotao(nullptr, QStringLiteral("elaOlbtn_%1").arg(g), QString::fromUtf8(Grupos[g].botao));
        connect(botao, &QPushButton::clicked, this, [this, g] { elaOlbtn_Click(g); });
        elaOlbtn << botao;
        auto* faixa = new FaixaAbas;
        faixa->setObjectName(QStringLiteral("tabOl_%1").arg(g));
        faixa->definirLegendas(QString::fromUtf8(Grupos[g].abas));
        connect(faixa, &FaixaAbas::Click, this, [this, g] { tabOl_Click(g); });
        tabOl << faixa;
        // Design sizes: the first group open, the others closed.
        elaOutlook->adicionarLinha(botao, 390, true);
        elaOutlook->adicionarLinha(faixa, g == 0 ? 3000 : 0, g != 0);
    }
    connect(elaOutlook, &PainelElastico::redimensionado, this, [this] { AjustaTabs(tabOl); });

    elaChild = new QWidget(elaCanvas);
    elaChild->setObjectName(QStringLiteral("elaChild"));
    m_layoutFilho = new QVBoxLayout(elaChild);
    m_layoutFilho->setContentsMargins(0, 0, 0, 0);

    auto* canvas = new QHBoxLayout(elaCanvas);
    canvas->setContentsMargins(0, 0, 0, 0);
    canvas->addWidget(elaOutlook);
    canvas->addWidget(elaChild, 1);

    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(LblcnpjPeriodo);
    raiz->addWidget(elaCanvas, 1);
    resize(980, 620);
}

// Linear search with an exact comparison; an unknown caption gives an empty string, which
// tabOl_Click takes as nothing to embed.
QString frmVerificacaoPendencias::janelaDaAba(const QString& legenda)
{
    for (const auto& a : Abas) {
        if (legenda == QString::fromUtf8(a.legenda))
            return QString::fromLatin1(a.janela);
    }
    return {};
}

void frmVerificacaoPendencias::Form_Load()
{
    // Locked here and unlocked in Form_Unload, so the two calls must stay paired.
    DesabilitaMenus();
    const Geral& g = geral();
    LblcnpjPeriodo->setText(QStringLiteral("CNPJ: ") + g.gCNPJ + QStringLiteral("  Período: ")
                            + dataDdMmAaaa(g.gPeriodoInicial) + QStringLiteral(" a ")
                            + dataDdMmAaaa(g.gPeriodoFinal));
    IniciaOutlook(elaOutlook, 390);
    IniciaTabs(tabOl);
    AjustaTabs(tabOl);
    AbreGrupo(elaOutlook, 0);
    tabOl[0]->setCurrTab(0);
}

void frmVerificacaoPendencias::showEvent(QShowEvent* e)
{
    Formulario::showEvent(e);
    // Inside the main window the frame takes the widget's hint; open at a
    // size that shows a result grid, within the free area.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    // Runs once: m_dimensionado is set before resizing. A form not hosted in an MDI area keeps its
    // size; a free area of 1200x500 gives 1000x500.
    if (m_dimensionado || !sub || !sub->mdiArea())
        return;
    m_dimensionado = true;
    const QSize livre = sub->mdiArea()->viewport()->size();
    sub->resize(qMin(livre.width(), 1000), qMin(livre.height(), 640));
    sub->move(0, 0);
}

void frmVerificacaoPendencias::Form_Unload()
{
    // The guarded pointer is null if the child has already closed.
    Formularios::descarregar(m_filho.data());
    // However the navigator closes, the File menu comes back.
    HabilitaMenus();
}

void frmVerificacaoPendencias::elaOlbtn_Click(int indice)
{
    // guarda turns null if this form is destroyed while AbreGrupo runs, so the members are used
    // only after it is checked.
    QPointer<frmVerificacaoPendencias> guarda(this);
    AbreGrupo(elaOutlook, indice);
    // The animation lets the event loop run: the window may be gone.
    if (!guarda || !Formularios::carregado(this) || indice < 0 || indice > 2)
        return;
    // The range check above also guards tabOl[indice] below.
    MostraFilho(QString::fromLatin1(Grupos[indice].primeira));
    if (guarda)
        tabOl[indice]->setCurrTab(0);
}

void frmVerificacaoPendencias::tabOl_Click(int indice)
{
    // An out-of-range index, or a strip with no selected tab (CurrTab -1), does nothing.
    if (indice < 0 || indice >= tabOl.size())
        return;
    FaixaAbas* faixa = tabOl[indice];
    if (faixa->CurrTab() == -1)
        return;
    // Example: group 1 with tab 2 selected gives Saldo Inicial Diário Geral, which maps to
    // frmSaldoInicialGeral.
    const QString janela = janelaDaAba(faixa->legenda(faixa->CurrTab()));
    QPointer<frmVerificacaoPendencias> guarda(this);
    if (!janela.isEmpty())
        MostraFilho(janela);
    // The tab is marked even when its caption has no window.
    if (guarda)
        SelecionaTab(tabOl, indice);
}

void frmVerificacaoPendencias::MostraFilho(const QString& janela)
{
    // m_filho is cleared before loading, so a failed load leaves no stale child.
    if (m_filho) {
        Formularios::descarregar(m_filho.data());
        m_filho = nullptr;
    }
    QPointer<frmVerificacaoPendencias> guarda(this);
    Formulario* f = Formularios::carregar(janela);
    // The window's Load may have closed it, or the navigator.
    if (!guarda || !f || !Formularios::carregado(f))
        return;
    // Reparented as a plain widget, not a top-level window; m_filho is set only once it is
    // embedded.
    f->setParent(elaChild, Qt::Widget);
    m_layoutFilho->addWidget(f);
    f->show();
    m_filho = f;
    mostrarGradeInteira();
}

void frmVerificacaoPendencias::mostrarGradeInteira()
{
    // Only the first QTableView under the child is measured; a form with no grid, or one that is
    // hidden, is left as it is.
    auto* grade = m_filho ? m_filho->findChild<QTableView*>() : nullptr;
    if (!grade || !isVisible())
        return;
    // Activating the layouts makes the viewport width reflect the child that was just added.
    layout()->activate();
    if (QLayout* l = m_filho->layout())
        l->activate();
    // Example: a header 1200 wide and a viewport 1000 wide give falta 200. A 900-wide window grows
    // to 1100, or to 1050 if the free area is that wide, and a right edge past the area is moved
    // back to it.
    const int falta = grade->horizontalHeader()->length() - grade->viewport()->width();
    if (falta <= 0)
        return;
    // Wider, never narrower, within the main window's free area (or the
    // screen's); past that the grid scrolls, its amounts whole.
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    QWidget* janela = sub ? static_cast<QWidget*>(sub) : this;
    if (janela->isMaximized() || janela->isFullScreen())
        return;
    QRect livre;
    if (sub && sub->mdiArea())
        livre = QRect(QPoint(0, 0), sub->mdiArea()->viewport()->size());
    else if (const QScreen* tela = screen())
        livre = tela->availableGeometry();
    else
        return;
    QRect g = janela->geometry();
    g.setWidth(qMin(g.width() + falta, livre.width()));
    if (g.right() > livre.right())
        g.moveRight(livre.right());
    janela->setGeometry(g);
}
