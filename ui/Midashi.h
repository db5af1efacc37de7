#pragma once

#include <QWidget>

#include <span>

#include "core/WordList.h"

class QTableWidget;

// The headword list: one row per loaded entry, in table order, with its number,
// reading, headword, part of speech and sort key. Read-only, never modal.
class TForm2 : public QWidget {
    Q_OBJECT
  public:
    explicit TForm2(QWidget *parent = nullptr);

    // The title row and the number column are the grid's headers, so they stay
    // in view while the cells scroll.
    QTableWidget *StringGrid1;

    // Replaces the rows with `entries`; column widths the user dragged stay.
    void FillGrid(std::span<const Entry> entries);

    // The title row: the number column's title, then the four cell columns'.
    QStringList titles() const;

    // The selected cells as tab-separated lines, one line a row, as Ctrl+C copies them.
    QString selectedText() const;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
