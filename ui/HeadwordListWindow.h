#pragma once

#include <QWidget>

#include <span>

#include "core/encoding/TextEncoding.h"
#include "core/list/WordList.h"

class HeadwordListModel;
class QLineEdit;
class QTableView;

// The headword list: one row per loaded entry, in table order, with its number,
// reading, headword, part of speech and sort key. Read-only, never modal. The
// rows come from a model over the list, so a list of any size opens at once.
// Ctrl+F shows a search box above the rows: typing keeps only the rows that
// hold the text, each with its number in the whole list; Escape clears it.
class HeadwordListWindow : public QWidget {
    Q_OBJECT
  public:
    explicit HeadwordListWindow(QWidget *parent = nullptr);

    // Shows the entries of `list` (an empty list clears the rows); column
    // widths the user dragged stay. The window keeps the list's bytes.
    void showList(const WordList &list);

    // Shows `entries`, converting every row at once (nothing of their bytes
    // is kept); for short lists. Column widths the user dragged stay.
    void fill(std::span<const Entry> entries, TextEncoding encoding = TextEncoding::ShiftJis);

    // The grid of cells. The title row and the number column are its headers,
    // so they stay in view while the cells scroll.
    QTableView *grid() const { return grid_; }
    // The search box, hidden until Ctrl+F.
    QLineEdit *searchBox() const { return searchBox_; }

    // The rows shown, and the text of one cell as it shows (column 0 is the
    // reading, ... 3 the sort key).
    int rowCount() const;
    QString cellText(int row, int column) const;

    // The title row: the number column's title, then the four cell columns'.
    QStringList titles() const;

    // The selected cells as tab-separated lines, one line a row, as Ctrl+C copies them.
    QString selectedText() const;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // Shows the search box, its text selected, to type over.
    void startSearch();
    // Clears the box and shows every row again.
    void endSearch();

    HeadwordListModel *model_;
    QTableView *grid_;
    QLineEdit *searchBox_;
};
