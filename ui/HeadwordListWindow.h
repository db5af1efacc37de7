#pragma once

#include <QWidget>

#include <span>

#include "core/TextEncoding.h"
#include "core/WordList.h"

class QTableWidget;

// The headword list: one row per loaded entry, in table order, with its number,
// reading, headword, part of speech and sort key. Read-only, never modal.
class HeadwordListWindow : public QWidget {
    Q_OBJECT
  public:
    explicit HeadwordListWindow(QWidget *parent = nullptr);

    // Replaces the rows with `entries`; column widths the user dragged stay.
    void fill(std::span<const Entry> entries, TextEncoding encoding = TextEncoding::ShiftJis);

    // The grid of cells. The title row and the number column are its headers,
    // so they stay in view while the cells scroll.
    QTableWidget *grid() const { return grid_; }

    // The title row: the number column's title, then the four cell columns'.
    QStringList titles() const;

    // The selected cells as tab-separated lines, one line a row, as Ctrl+C copies them.
    QString selectedText() const;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QTableWidget *grid_;
};
