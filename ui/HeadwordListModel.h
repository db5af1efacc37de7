#pragma once

#include "core/encoding/TextEncoding.h"
#include "core/list/WordList.h"

#include <QAbstractTableModel>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The loaded entries as a table for the headword list: reading, headword,
// part of speech and sort key, with the entry's number as the row's title. A
// row's text is made only when a view asks for it, so a list of a million
// entries costs nothing until it is scrolled to.
class HeadwordListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit HeadwordListModel(QObject *parent = nullptr);

    // Shows `list`, whose bytes the model keeps for as long as it shows them.
    void showList(const WordList &list);
    // Shows `entries`, each row converted at once: nothing is kept of their
    // bytes, so the caller need not keep them. For short lists.
    void showEntries(std::span<const Entry> entries, TextEncoding encoding);

    // Keeps only the rows whose reading, headword or part of speech holds
    // `text` (a reading also as its key folds it); an empty text shows every
    // row. A row keeps its entry's number in the whole list.
    void search(const QString &text);
    const QString &searchText() const { return searchText_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

  private:
    std::optional<WordList> list_;                  // the list shown, converted row by row as asked
    std::vector<std::array<QString, 4>> converted_; // or the rows showEntries() converted
    TextEncoding encoding_ = TextEncoding::ShiftJis;
    QString searchText_;
    // While a search is on, the places of the entries it keeps, in order.
    std::optional<std::vector<std::uint32_t>> found_;

    // The search's places, for the list or rows shown; nothing for an empty search.
    std::optional<std::vector<std::uint32_t>> find(const QString &text) const;
    // The place in the whole list of the entry shown in `row`.
    std::size_t entryAt(int row) const;
};
