#pragma once

#include "store/SavedNote.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <vector>

namespace cantomelle {

// Notes under one date heading of the list.
struct NoteGroup {
    QString title;
    std::vector<const SavedNote*> notes;
};

namespace NoteGroups {

// "Today" for `today` and later days (and a date that is none), "Yesterday", "Previous 7 Days"
// for 2 to 6 days back, "Previous 30 Days" for 7 to 29, else the month and year in `locale`.
// Days are the calendar days of the system time zone.
QString groupTitle(double updatedAt, const QDate& today, const QLocale& locale = QLocale());

// The notes newest update first, under the titles of their update dates in the order first
// met; no group is empty and each title occurs once.
std::vector<NoteGroup> groups(std::vector<const SavedNote*> notes, double now, const QLocale& locale = QLocale());

} // namespace NoteGroups

} // namespace cantomelle
