/*
 * Shows the loaded entries in a read-only grid that fills its window. The constructor fixes the
 * four columns and uses the grid's two headers as title row and number column. FillGrid() then
 * replaces the rows from the entries it is given, turning their Shift_JIS text into QString. Cells
 * hold copies of the text, so a changed list shows only after another FillGrid().
 */
#include "ui/Midashi.h"

#include "ui/Fonts.h"
#include "ui/Pictures.h"
#include "text/SjisText.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHeaderView>
#include <QStyleOptionHeader>
#include <QStylePainter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
constexpr int kColumnWidth = 64;
constexpr int kRowHeight = 16;

const QString kNumberTitle = QStringLiteral("番号");

// Draws the number column's title in the grid's corner, where the title row and the number column meet.
class CornerTitle : public QObject {
  public:
    // The corner button owns this object, so the filter lasts as long as the button it paints.
    CornerTitle(QAbstractButton *corner, QString title) : QObject(corner), title_(std::move(title))
    {
        corner->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Other events go on to the button, so it still takes clicks.
        if (event->type() != QEvent::Paint)
            return false;
        auto *corner = static_cast<QAbstractButton *>(watched);
        QStylePainter painter(corner);
        QStyleOptionHeader option;
        option.initFrom(corner);
        option.rect = corner->rect();
        option.position = QStyleOptionHeader::OnlyOneSection;
        option.text = title_;
        option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        painter.drawControl(QStyle::CE_Header, option);
        // Ends the paint event here; otherwise the button would paint itself over the title.
        return true;
    }

  private:
    QString title_;
};

QTableWidgetItem *Cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // Without ItemIsEditable, a cell stays read-only whatever the grid's edit triggers are.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}
} // namespace

TForm2::TForm2(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("見出し語の一覧"));
    setWindowIcon(ProgramIcon());
    setFont(UiFont(12));
    setAttribute(Qt::WA_QuitOnClose, false); // the main window alone decides when the run ends
    resize(544, 375);

    StringGrid1 = new QTableWidget(0, 4, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setFont(UiFont(13));
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    StringGrid1->setWordWrap(false);
    StringGrid1->setTextElideMode(Qt::ElideNone); // long text is cut at the cell border, not shortened
    StringGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("読み"), QStringLiteral("見出し"), QStringLiteral("品詞"), QString()});

    QHeaderView *titleRow = StringGrid1->horizontalHeader();
    titleRow->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Lets the user drag a column almost shut; the style's own minimum would stop it sooner.
    titleRow->setMinimumSectionSize(1);
    titleRow->setDefaultSectionSize(kColumnWidth);
    titleRow->setSectionResizeMode(QHeaderView::Interactive);
    // The number column and four columns take 5 × 64 = 320 of the window's 544 pixels at first;
    // the rest stays blank instead of widening the last column.
    titleRow->setStretchLastSection(false);
    titleRow->setHighlightSections(false);
    titleRow->setFixedHeight(kRowHeight);

    QHeaderView *numberColumn = StringGrid1->verticalHeader();
    numberColumn->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    numberColumn->setMinimumSectionSize(1);
    numberColumn->setDefaultSectionSize(kRowHeight);
    numberColumn->setSectionResizeMode(QHeaderView::Fixed);
    numberColumn->setHighlightSections(false);
    numberColumn->setFixedWidth(kColumnWidth);

    // The grid offers no call for its corner, so the button is looked up among its children; if
    // none is found, the corner just stays untitled.
    if (auto *corner = StringGrid1->findChild<QAbstractButton *>())
        new CornerTitle(corner, kNumberTitle);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(StringGrid1);
}

void TForm2::FillGrid(std::span<const TJisho> entries)
{
    // Only the rows change, so widths the user dragged stay as they are.
    StringGrid1->clearContents();
    // Comes before the loop, because the grid ignores header items set for rows it does not have.
    // No entries leave no rows.
    StringGrid1->setRowCount(static_cast<int>(entries.size()));
    int row = 0;
    for (const TJisho &entry : entries) {
        // Rows count from 0, the numbers shown from 1.
        StringGrid1->setVerticalHeaderItem(row, Cell(QString::number(row + 1)));
        StringGrid1->setItem(row, 0, Cell(FromSjis(entry.Yomi[0])));
        StringGrid1->setItem(row, 1, Cell(FromSjis(entry.MidashiGo)));
        StringGrid1->setItem(row, 2, Cell(FromSjis(entry.Hinshi)));
        StringGrid1->setItem(row, 3, Cell(FromSjis(entry.Yomi[2])));
        ++row;
    }
}

QStringList TForm2::titles() const
{
    // Gives five titles, the last one empty. The constructor's labels guarantee a header item for
    // every column, so none is null here.
    QStringList result{kNumberTitle};
    for (int column = 0; column < StringGrid1->columnCount(); ++column)
        result << StringGrid1->horizontalHeaderItem(column)->text();
    return result;
}
