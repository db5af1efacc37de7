#include "ui/HeadwordListWindow.h"

#include "core/ShiftJis.h"
#include "text/SjisText.h"
#include "ui/Fonts.h"
#include "ui/Pictures.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionHeader>
#include <QStylePainter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace {
constexpr int kColumnWidth = 64;
constexpr int kRowHeight = 16;

const QString kNumberTitle = QStringLiteral("番号");

// Draws the number column's title in the grid's corner, where the title row and the number column meet.
class CornerTitle : public QObject {
  public:
    CornerTitle(QAbstractButton *corner, QString title) : QObject(corner), title_(std::move(title))
    {
        corner->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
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
        return true;
    }

  private:
    QString title_;
};

// Lets the user drag the border between the number column and the cells,
// as the other columns' borders drag. The number column is the grid's row
// header, which Qt gives no border of its own to drag.
class NumberColumnBorder : public QObject {
  public:
    NumberColumnBorder(QHeaderView *numberColumn, const QList<QWidget *> &watched)
        : QObject(numberColumn), numberColumn_(numberColumn)
    {
        for (QWidget *widget : watched) {
            widget->setMouseTracking(true);
            widget->installEventFilter(this);
        }
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
            type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const int x = numberColumn_->mapFromGlobal(mouse->globalPosition().toPoint()).x();
        const bool onBorder = std::abs(x - numberColumn_->width()) <= kGrip;

        switch (type) {
        case QEvent::MouseMove:
            if (dragging_) {
                numberColumn_->setFixedWidth(std::max(kNarrowest, x + grabOffset_));
                // The grid lays its cells out beside the column again only when told
                // the header's size changed; else the wider column covers their start.
                Q_EMIT numberColumn_->geometriesChanged();
                return true;
            }
            if (onBorder)
                widget->setCursor(Qt::SplitHCursor);
            else
                widget->unsetCursor();
            return false;
        case QEvent::MouseButtonPress:
            if (!onBorder || mouse->button() != Qt::LeftButton)
                return false;
            dragging_ = true;
            grabOffset_ = numberColumn_->width() - x;
            return true;
        case QEvent::MouseButtonRelease:
            if (!dragging_)
                return false;
            dragging_ = false;
            return true;
        default: // a double click on the border selects nothing
            return onBorder;
        }
    }

  private:
    static constexpr int kGrip = 3;
    static constexpr int kNarrowest = 8;
    QHeaderView *numberColumn_;
    bool dragging_ = false;
    int grabOffset_ = 0;
};

// Cells show at most this many bytes of a field: enough for any real entry,
// and a field of many megabytes still fills the grid at once. The table and
// the page keep every byte.
constexpr std::size_t kShownBytes = 4096;

// The field as a cell shows it, cut after kShownBytes on a character boundary.
QString CellText(std::string_view field, TextEncoding encoding)
{
    if (field.size() <= kShownBytes)
        return FromListBytes(field, encoding);
    std::size_t end = 0;
    while (end < kShownBytes) {
        const std::size_t step =
            encoding == TextEncoding::ShiftJis ? sjis::CharLength(field, end) : Utf8CharLength(field, end);
        if (end + step > kShownBytes)
            break;
        end += step;
    }
    return FromListBytes(field.substr(0, end), encoding) + QChar(u'…');
}

// A cell's text on one line of tab-separated text: its own tabs and line breaks become spaces.
QString OnOneLine(QString text)
{
    for (QChar &c : text) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return text;
}

QTableWidgetItem *Cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}
} // namespace

HeadwordListWindow::HeadwordListWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("見出し語の一覧"));
    setWindowIcon(ProgramIcon());
    setFont(UiFont(12));
    setAttribute(Qt::WA_QuitOnClose, false); // the main window alone decides when the run ends
    resize(544, 375);
    setMinimumSize(1, 1); // narrow enough to stand beside the main window on a small screen

    grid_ = new QTableWidget(0, 4, this);
    grid_->setFont(UiFont(13));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setWordWrap(false);
    grid_->setTextElideMode(Qt::ElideNone); // long text is cut at the cell border, not shortened
    grid_->setHorizontalHeaderLabels(
        {QStringLiteral("読み"), QStringLiteral("見出し"), QStringLiteral("品詞"), QString()});

    QHeaderView *titleRow = grid_->horizontalHeader();
    titleRow->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titleRow->setMinimumSectionSize(1);
    titleRow->setDefaultSectionSize(kColumnWidth);
    titleRow->setSectionResizeMode(QHeaderView::Interactive);
    titleRow->setStretchLastSection(false);
    titleRow->setHighlightSections(false);
    titleRow->setFixedHeight(kRowHeight);

    QHeaderView *numberColumn = grid_->verticalHeader();
    numberColumn->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    numberColumn->setMinimumSectionSize(1);
    numberColumn->setDefaultSectionSize(kRowHeight);
    numberColumn->setSectionResizeMode(QHeaderView::Fixed);
    numberColumn->setHighlightSections(false);
    numberColumn->setFixedWidth(kColumnWidth);

    QList<QWidget *> numberColumnBorder{numberColumn->viewport(), titleRow->viewport(), grid_->viewport()};
    if (auto *corner = grid_->findChild<QAbstractButton *>()) {
        new CornerTitle(corner, kNumberTitle);
        numberColumnBorder << corner;
    }
    new NumberColumnBorder(numberColumn, numberColumnBorder);
    grid_->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
}

void HeadwordListWindow::fill(std::span<const Entry> entries, TextEncoding encoding)
{
    // Only the rows change, so widths the user dragged stay as they are.
    grid_->clearContents();
    grid_->setRowCount(static_cast<int>(entries.size()));
    int row = 0;
    for (const Entry &entry : entries) {
        grid_->setVerticalHeaderItem(row, Cell(QString::number(row + 1)));
        grid_->setItem(row, 0, Cell(CellText(entry.reading, encoding)));
        grid_->setItem(row, 1, Cell(CellText(entry.headword, encoding)));
        grid_->setItem(row, 2, Cell(CellText(entry.partOfSpeech, encoding)));
        grid_->setItem(row, 3, Cell(CellText(entry.sortKey, encoding)));
        ++row;
    }
}

QStringList HeadwordListWindow::titles() const
{
    QStringList result{kNumberTitle};
    for (int column = 0; column < grid_->columnCount(); ++column)
        result << grid_->horizontalHeaderItem(column)->text();
    return result;
}

QString HeadwordListWindow::selectedText() const
{
    QString text;
    for (const QTableWidgetSelectionRange &range : grid_->selectedRanges()) {
        for (int row = range.topRow(); row <= range.bottomRow(); ++row) {
            QStringList cells;
            for (int column = range.leftColumn(); column <= range.rightColumn(); ++column) {
                const QTableWidgetItem *cell = grid_->item(row, column);
                cells << OnOneLine(cell ? cell->text() : QString());
            }
            text += cells.join(u'\t') + u'\n';
        }
    }
    return text;
}

bool HeadwordListWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Copy takes the whole selected range, as a spreadsheet does, not only the current cell.
    if (watched == grid_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(selectedText());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
