#include "ui/HeadwordListWindow.h"

#include "ui/Fonts.h"
#include "ui/HeadwordListModel.h"
#include "ui/Pictures.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyleOptionHeader>
#include <QStylePainter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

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

// A cell's text on one line of tab-separated text: its own tabs and line breaks become spaces.
QString OnOneLine(QString text)
{
    for (QChar &c : text) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return text;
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

    model_ = new HeadwordListModel(this);
    grid_ = new QTableView(this);
    grid_->setModel(model_);
    grid_->setFont(UiFont(13));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setWordWrap(false);
    grid_->setTextElideMode(Qt::ElideNone); // long text is cut at the cell border, not shortened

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

    searchBox_ = new QLineEdit(this);
    searchBox_->setPlaceholderText(QStringLiteral("読み・見出し・品詞を検索"));
    searchBox_->setClearButtonEnabled(true);
    searchBox_->hide();
    searchBox_->installEventFilter(this);
    connect(searchBox_, &QLineEdit::textChanged, model_, &HeadwordListModel::search);
    auto *find = new QAction(this);
    find->setShortcut(QKeySequence::Find);
    connect(find, &QAction::triggered, this, &HeadwordListWindow::startSearch);
    addAction(find);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(searchBox_);
    layout->addWidget(grid_);
}

void HeadwordListWindow::startSearch()
{
    searchBox_->show();
    searchBox_->setFocus(Qt::ShortcutFocusReason);
    searchBox_->selectAll();
}

void HeadwordListWindow::endSearch()
{
    searchBox_->clear();
    searchBox_->hide();
    grid_->setFocus(Qt::OtherFocusReason);
}

// Only the rows change, so widths the user dragged stay as they are.
void HeadwordListWindow::showList(const WordList &list)
{
    model_->showList(list);
}

void HeadwordListWindow::fill(std::span<const Entry> entries, TextEncoding encoding)
{
    model_->showEntries(entries, encoding);
}

int HeadwordListWindow::rowCount() const
{
    return model_->rowCount();
}

QString HeadwordListWindow::cellText(int row, int column) const
{
    return model_->index(row, column).data().toString();
}

QStringList HeadwordListWindow::titles() const
{
    QStringList result{kNumberTitle};
    for (int column = 0; column < model_->columnCount(); ++column)
        result << model_->headerData(column, Qt::Horizontal).toString();
    return result;
}

QString HeadwordListWindow::selectedText() const
{
    QString text;
    for (const QItemSelectionRange &range : grid_->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            QStringList cells;
            for (int column = range.left(); column <= range.right(); ++column)
                cells << OnOneLine(cellText(row, column));
            text += cells.join(u'\t') + u'\n';
        }
    }
    return text;
}

bool HeadwordListWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Escape in the search box clears it; only from the rows does it close the window.
    if (watched == searchBox_ &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
        static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        event->accept();
        if (event->type() == QEvent::KeyPress)
            endSearch();
        return true;
    }
    // Copy takes the whole selected range, as a spreadsheet does, not only the current cell.
    if (watched == grid_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(selectedText());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
