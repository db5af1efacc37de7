#include "ui/HeadwordListModel.h"

#include "core/encoding/ShiftJis.h"
#include "core/encoding/TextCrossing.h"
#include "core/list/EntrySearch.h"
#include "text/SjisText.h"

#include <algorithm>
#include <climits>
#include <string_view>

namespace {

const QString kTitles[] = {QStringLiteral("読み"), QStringLiteral("見出し"), QStringLiteral("品詞"),
                           QString()};
constexpr int kColumns = 4;

// Cells show at most this many bytes of a field: enough for any real entry,
// and a field of many megabytes still shows at once. The table and the page
// keep every byte.
constexpr std::size_t kShownBytes = 4096;

// The field as a cell shows it, cut after kShownBytes on a character boundary.
QString CellText(std::string_view field, TextEncoding encoding)
{
    if (field.size() <= kShownBytes)
        return FromListBytes(field, encoding);
    std::size_t end = 0;
    while (end < kShownBytes) {
        const std::size_t step = encoding == TextEncoding::ShiftJis
                                     ? sjis::CharLength(field, end)
                                     : std::max<std::size_t>(Utf8CharacterLength(field.substr(end)), 1);
        if (end + step > kShownBytes)
            break;
        end += step;
    }
    return FromListBytes(field.substr(0, end), encoding) + QChar(u'…');
}

} // namespace

HeadwordListModel::HeadwordListModel(QObject *parent) : QAbstractTableModel(parent) {}

void HeadwordListModel::showList(const WordList &list)
{
    beginResetModel();
    list_ = list;
    converted_.clear();
    encoding_ = list_->bytesEncoding();
    found_ = find(searchText_); // the search stays on over the new rows
    endResetModel();
}

void HeadwordListModel::showEntries(std::span<const Entry> entries, TextEncoding encoding)
{
    beginResetModel();
    list_.reset();
    converted_.clear();
    converted_.reserve(entries.size());
    for (const Entry &entry : entries)
        converted_.push_back({CellText(entry.reading, encoding), CellText(entry.headword, encoding),
                              CellText(entry.partOfSpeech, encoding), CellText(entry.sortKey, encoding)});
    encoding_ = encoding;
    found_ = find(searchText_);
    endResetModel();
}

void HeadwordListModel::search(const QString &text)
{
    if (text == searchText_)
        return;
    beginResetModel();
    searchText_ = text;
    found_ = find(text);
    endResetModel();
}

std::optional<std::vector<std::uint32_t>> HeadwordListModel::find(const QString &text) const
{
    if (text.isEmpty())
        return std::nullopt;
    if (!list_) {
        // Rows converted already: searched as UTF-8, a few at most.
        std::vector<std::uint32_t> found;
        const EntrySearch search(text.toStdString(), TextEncoding::Utf8);
        for (std::size_t k = 0; k < converted_.size(); ++k) {
            const auto &row = converted_[k];
            const std::string reading = row[0].toStdString(), headword = row[1].toStdString(),
                              partOfSpeech = row[2].toStdString(), key = row[3].toStdString();
            if (search.matches({reading, key, headword, partOfSpeech, {}}))
                found.push_back(static_cast<std::uint32_t>(k));
        }
        return found;
    }
    // A character the list's encoding cannot hold is in none of its entries.
    const EncodedText typed = EncodeUtf8As(text.toStdString(), encoding_);
    if (!typed.ok())
        return std::vector<std::uint32_t>();
    return EntrySearch(typed.bytes, encoding_).find(*list_);
}

std::size_t HeadwordListModel::entryAt(int row) const
{
    const auto place = static_cast<std::size_t>(row);
    return found_ ? (*found_)[place] : place;
}

int HeadwordListModel::rowCount(const QModelIndex &parent) const
{
    // A view counts rows in int: a list past that shows its first INT_MAX entries.
    const std::size_t rows = found_ ? found_->size() : list_ ? list_->size() : converted_.size();
    return parent.isValid() ? 0 : static_cast<int>(std::min<std::size_t>(rows, INT_MAX));
}

int HeadwordListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant HeadwordListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    if (index.column() < 0 || index.column() >= kColumns)
        return {};
    if (!list_)
        return converted_[entryAt(index.row())][static_cast<std::size_t>(index.column())];
    const Entry &entry = list_->entries()[entryAt(index.row())];
    switch (index.column()) {
    case 0:
        return CellText(entry.reading, encoding_);
    case 1:
        return CellText(entry.headword, encoding_);
    case 2:
        return CellText(entry.partOfSpeech, encoding_);
    case 3:
        return CellText(entry.sortKey, encoding_);
    default:
        return {};
    }
}

QVariant HeadwordListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical) {
        if (section < 0 || section >= rowCount())
            return {};
        return QString::number(entryAt(section) + 1); // the entry's place in the whole list
    }
    return section >= 0 && section < kColumns ? kTitles[section] : QVariant();
}

Qt::ItemFlags HeadwordListModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
