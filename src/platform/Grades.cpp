/*
 * Makes every read-only grid look and size alike. DelegadoGrade paints each cell on one line,
 * right-aligns numbers, and shows a cut text as a tooltip only when the style's text area is too
 * narrow for it. prepararGrade installs that delegate once and sets the grid's selection and
 * row-height rules. larguraParaNumero and tamanhoDaGrade measure widths and whole-grid sizes.
 * ajustarJanelaAGrade uses those measures to grow the window around its grid, then trims the
 * widest columns when the screen is too narrow.
 */
#include "Grades.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QToolTip>

#include <cmath>

namespace {

// Only values the model holds as numeric types count; a number already formatted as text is a
// QString and stays left-aligned unless its column is named numeric.
bool ehNumero(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

void DelegadoGrade::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Clearing WrapText keeps each cell on one line, so a long text is elided with the right-hand
    // ellipsis instead of growing the row.
    option->features &= ~QStyleOptionViewItem::WrapText;
    option->textElideMode = Qt::ElideRight;
    // A model that sets its own alignment keeps it.
    if (index.data(Qt::TextAlignmentRole).isValid())
        return;
    if (m_numericas.contains(index.column()) || ehNumero(index.data(Qt::DisplayRole)))
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

QString DelegadoGrade::dicaDaCelula(const QAbstractItemView* view, const QModelIndex& index) const
{
    if (!view || !index.isValid())
        return {};
    // Builds the same style option painting would use, so the fit test measures exactly the rect
    // and font the cell is drawn with.
    QStyleOptionViewItem opcao;
    opcao.initFrom(view->viewport());
    opcao.rect = view->visualRect(index);
    initStyleOption(&opcao, index);
    if (opcao.text.isEmpty())
        return {};
    // The room the style leaves for the text inside the cell.
    const QStyle* estilo = view->style();
    const QRect texto = estilo->subElementRect(QStyle::SE_ItemViewItemText, &opcao, view);
    // The extra pixel on each side matches the margin the style reserves around item text; without
    // it, a text that just fits would be judged cut.
    const int margem = estilo->pixelMetric(QStyle::PM_FocusFrameHMargin, &opcao, view) + 1;
    const int precisa = opcao.fontMetrics.horizontalAdvance(opcao.text) + 2 * margem;
    return precisa > texto.width() ? opcao.text : QString();
}

bool DelegadoGrade::helpEvent(QHelpEvent* e, QAbstractItemView* view, const QStyleOptionViewItem& option,
                              const QModelIndex& index)
{
    if (!e || !view || e->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(e, view, option, index);
    // A tooltip of the model's own wins.
    if (index.data(Qt::ToolTipRole).isValid())
        return QStyledItemDelegate::helpEvent(e, view, option, index);
    const QString dica = dicaDaCelula(view, index);
    // When the text fits, any tooltip still showing is hidden and the event is ignored, so no
    // stale tip from a neighbouring cell lingers.
    if (dica.isEmpty()) {
        QToolTip::hideText();
        e->ignore();
        return false;
    }
    QToolTip::showText(e->globalPos(), dica, view->viewport(), view->visualRect(index));
    return true;
}

DelegadoGrade* prepararGrade(QTableView* grade, const QList<int>& colunasNumericas)
{
    // An existing DelegadoGrade is reused, so calling this again on the same grid only updates the
    // numeric columns instead of stacking delegates.
    auto* d = qobject_cast<DelegadoGrade*>(grade->itemDelegate());
    if (!d) {
        d = new DelegadoGrade(grade);
        grade->setItemDelegate(d);
    }
    d->definirColunasNumericas(colunasNumericas);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setWordWrap(false);
    grade->setTextElideMode(Qt::ElideRight);
    QHeaderView* linhas = grade->verticalHeader();
    // Fixed row heights keep every row one text line tall, matching the single-line painting of
    // the delegate.
    linhas->setSectionResizeMode(QHeaderView::Fixed);
    linhas->setDefaultSectionSize(grade->fontMetrics().height() + 8);
    return d;
}

int larguraParaNumero(const QTableView* grade, const QString& numero)
{
    if (numero.isEmpty())
        return 0;
    // The painter elides a text whose exact (fractional) width passes the
    // room by any part of a pixel.
    const QFontMetricsF fm(grade->font());
    // In a font whose digits differ in width, another number with as many
    // digits may be wider than this one.
    QChar largo = u'0';
    // Picks the widest digit. For example, if '8' is widest, "1.234,56" is measured as "8.888,88",
    // so any value of that shape fits the returned width.
    for (char16_t d = u'1'; d <= u'9'; ++d)
        if (fm.horizontalAdvance(QChar(d)) > fm.horizontalAdvance(largo))
            largo = QChar(d);
    QString molde = numero;
    for (QChar& c : molde)
        if (c.isDigit())
            c = largo;
    const int margem = grade->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grade) + 1;
    // The fractional width is rounded up, because a pixel short would elide the text. One more
    // pixel is added for the grid line when grid lines are shown.
    return static_cast<int>(std::ceil(fm.horizontalAdvance(molde))) + 2 * margem + (grade->showGrid() ? 1 : 0);
}

QSize tamanhoDaGrade(QTableView* grade, int linhas)
{
    const QHeaderView* colunas = grade->horizontalHeader();
    const QHeaderView* vertical = grade->verticalHeader();
    int largura = 2 * grade->frameWidth();
    if (!vertical->isHidden())
        largura += vertical->sizeHint().width();
    const int nColunas = grade->model() ? grade->model()->columnCount() : 0;
    for (int c = 0; c < nColunas; ++c)
        if (!grade->isColumnHidden(c))
            largura += colunas->sectionSize(c);
    int altura = 2 * grade->frameWidth();
    if (!colunas->isHidden())
        altura += colunas->sizeHint().height();
    const int nLinhas = grade->model() ? grade->model()->rowCount() : 0;
    // Rows past the model's count use the default row height, so an empty or short grid is still
    // sized for `linhas` rows.
    for (int r = 0; r < linhas; ++r)
        altura += r < nLinhas ? grade->rowHeight(r) : vertical->defaultSectionSize();
    return {largura, altura};
}

void ajustarJanelaAGrade(QWidget* janela, QTableView* grade, int linhas)
{
    QHeaderView* colunas = grade->horizontalHeader();
    // A stretched last column would hide how wide the contents are.
    const bool esticava = colunas->stretchLastSection();
    colunas->setStretchLastSection(false);
    grade->resizeColumnsToContents();
    const QSize precisa = tamanhoDaGrade(grade, linhas);
    colunas->setStretchLastSection(esticava);

    // The layout works out the window around a grid of that size.
    const QSize minimoAntes = grade->minimumSize();
    // The grid's minimum is raised only long enough for the layout to report the window size
    // around it. Restoring the minimum afterwards lets the window be made smaller later.
    grade->setMinimumSize(precisa);
    if (QLayout* l = janela->layout())
        l->activate();
    // Expanding to the current size means the window only ever grows.
    QSize alvo = janela->sizeHint().expandedTo(janela->minimumSizeHint()).expandedTo(janela->size());
    grade->setMinimumSize(minimoAntes);
    if (QLayout* l = janela->layout())
        l->activate();

    const QScreen* tela = janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    if (tela) {
        // The frame the window manager adds is not part of the size.
        const QSize livre = tela->availableGeometry().size() - QSize(16, 48);
        // On a screen narrower than the grid, the widest columns give way
        // (their texts elided) so every heading stays whole.
        int excesso = alvo.width() - livre.width();
        QHeaderView* h = grade->horizontalHeader();
        // Each pass shrinks the widest column still wider than its size hint, down to that hint at
        // most. For example, with 50 pixels of excess and a 300-pixel column whose hint is 200,
        // that column drops to 250 and the loop ends.
        while (excesso > 0) {
            int maior = -1;
            for (int c = 0; c < h->count(); ++c)
                if (!grade->isColumnHidden(c) && h->sectionSize(c) > h->sectionSizeHint(c)
                    && (maior < 0 || h->sectionSize(c) > h->sectionSize(maior)))
                    maior = c;
            if (maior < 0)
                break;
            const int menos = qMin(excesso, h->sectionSize(maior) - h->sectionSizeHint(maior));
            h->resizeSection(maior, h->sectionSize(maior) - menos);
            excesso -= menos;
        }
        // Any excess the columns could not absorb is cut off by the screen bound.
        alvo = alvo.boundedTo(livre);
    }
    janela->resize(alvo);
}
