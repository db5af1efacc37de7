#pragma once

#include "core/encoding/TextEncoding.h"
#include "session/PageTagTexts.h"

#include <QList>
#include <QString>

#include <optional>

// A word list opened recently, with the page last written for it and the
// page's encoding as chosen then.
struct RecentList {
    QString wordList;
    QString page; // empty: no page written for it
    std::optional<TextEncoding> pageEncoding;

    friend bool operator==(const RecentList &, const RecentList &) = default;
};

// The settings the user asked to start with (作業 → いまの設定を既定にする).
struct StartSettings {
    PageTagTexts tags;
    std::optional<TextEncoding> pageEncoding;
    bool noEntryLimit = false;
    QString pageTemplate; // empty: the page as described, with no template

    friend bool operator==(const StartSettings &, const StartSettings &) = default;
};

// What the window program remembers between runs, in one settings file: the
// word lists opened recently, and the start settings once the user stores
// them. Nothing else is written. A file that is missing gives nothing; one
// that cannot be read, or holds values that make no sense, gives nothing of
// what it could not read and says so through damaged(). Writes replace the
// file whole.
class RememberedSettings {
  public:
    // The most word lists remembered.
    static constexpr qsizetype kMostRecentLists = 8;

    explicit RememberedSettings(const QString &fileName);

    // The file in the user's configuration folder, as the platform has it.
    static QString standardFileName();

    const QString &fileName() const { return fileName_; }

    // Whether the file was there but could not be read whole.
    bool damaged() const { return damaged_; }

    const QList<RecentList> &recentLists() const { return recentLists_; }
    // Puts `list` first, forgetting an older entry for the same word list. Whether it was stored.
    bool rememberList(const RecentList &list);
    // Forgets `wordList`, which has gone. Whether that was stored.
    bool forgetList(const QString &wordList);

    const std::optional<StartSettings> &startSettings() const { return startSettings_; }
    bool storeStartSettings(const StartSettings &settings);
    // Back to the described start: forgets the stored settings.
    bool forgetStartSettings();

  private:
    void read();
    bool write();

    QString fileName_;
    bool damaged_ = false;
    QList<RecentList> recentLists_;
    std::optional<StartSettings> startSettings_;
};
