#pragma once
// Field-by-field equality of the settings and paths records, for the round trips of the
// settings targets (the records themselves have no comparison).

#include "program/SettingsRecord.h"

#include <tuple>

namespace iw::fuzz {

inline auto Fields(const SettingsRecord& s)
{
    return std::tie(s.Tagline, s.DatabaseFile, s.TextFileMask, s.MessagePosition, s.Window, s.DatabaseKind,
                    s.BackgroundColor, s.MessageColor, s.QuoteColor, s.TaglineColor, s.TaglineKeep,
                    s.TaglineInSequence, s.TaglineAtRandom, s.TaglineBestMatch, s.TaglinePerConference,
                    s.SpellWhileTyping, s.SpellWhenSending, s.StopStealing, s.StopAsking, s.PacketInfo.texts,
                    s.QueryTo, s.QueryFrom, s.QuerySubject, s.SendConference, s.StartupDir);
}

inline bool SameSettings(const SettingsRecord& a, const SettingsRecord& b)
{
    return Fields(a) == Fields(b);
}

inline bool SamePaths(const Paths& a, const Paths& b)
{
    for (int i = 1; i <= Paths::kCount; ++i) {
        if (a.slot(i) != b.slot(i)) {
            return false;
        }
    }
    return true;
}

} // namespace iw::fuzz
