#pragma once

#include "core/encoding/TextEncoding.h"
#include "core/page/PageChoices.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// A word list opened recently, with the page last written for it and the
// page's encoding as chosen then.
struct RecentList {
    QString wordList;
    QString page; // empty: no page written for it
    std::optional<TextEncoding> pageEncoding;

    friend bool operator==(const RecentList &, const RecentList &) = default;
};

// What the window program remembers between runs, in one settings file: the
// word lists opened recently, and the start settings once the user stores
// them (作業 → いまの設定を既定にする): the page's choices, all but the kana
// index, which every start has off; the entry limit is kept as whether there
// is one. Nothing else is written. A file that is missing gives nothing; one
// that cannot be read, or holds values that make no sense, gives nothing of
// what it could not read and says so through damaged(). The file is read
// without waiting and only when it is a regular file of at most kMostBytes.
//
// Each store takes what the file holds then, under a lock, changes only what
// the call is about, and writes the result as a page is written
// (WriteFileSafely): whole or not at all, through a link only where the
// system would allow it, and never over anything but a regular file. So two
// windows never lose each other's settings.
class RememberedSettings {
  public:
    // The most word lists remembered.
    static constexpr qsizetype kMostRecentLists = 8;
    // The most the file may hold; in use it holds a few hundred bytes, and
    // long tags and names stay well inside this.
    static constexpr qsizetype kMostBytes = 1 << 20;
    // How long a store waits for another window's to end.
    static constexpr int kLockWaitMilliseconds = 5000;

    // `fileName` empty: nothing is read or stored.
    explicit RememberedSettings(const QString &fileName);

    // The file in the user's configuration folder, as the platform has it.
    static QString standardFileName();

    const QString &fileName() const { return fileName_; }

    // Whether the file was there but could not be read whole.
    bool damaged() const { return damaged_; }

    const QList<RecentList> &recentLists() const { return held_.recentLists; }
    // What is remembered for `wordList`, if it is among the recent lists.
    std::optional<RecentList> recentList(const QString &wordList) const;
    // Puts `list` first, forgetting an older entry for the same word list. Whether it was stored.
    bool rememberList(const RecentList &list);
    // Forgets `wordList`, which has gone. Whether that was stored.
    bool forgetList(const QString &wordList);

    const std::optional<PageChoices> &startSettings() const { return held_.startSettings; }
    // Stores `choices` as far as the file keeps them.
    bool storeStartSettings(const PageChoices &choices);
    // Back to the described start: forgets the stored settings.
    bool forgetStartSettings();

  private:
    struct Held {
        QList<RecentList> recentLists;
        std::optional<PageChoices> startSettings;
    };
    enum class Reading { Whole, Damaged, Refused };

    // What the file holds now; Refused: it is there but is no file of ours to read or replace.
    Reading read(Held &held) const;
    // Makes `change` to what is held and to what the file holds, and stores the result.
    bool store(const std::function<void(Held &)> &change);

    QString fileName_;
    bool damaged_ = false;
    Held held_;
};
