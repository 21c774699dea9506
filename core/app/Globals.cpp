/*
 * Builds the shared Globals. Folder paths get forward slashes and a trailing '/', and the ini and
 * data file paths sit under the venue folder. It also fixes the current month and year bounds and
 * takes this machine's host name. resourcePath looks for a file in the venue folder before the
 * program folder.
 */
#include "core/app/Globals.h"

#include <QDir>
#include <QFileInfo>

#include <QSysInfo>

namespace velbrisk {

QString withSeparator(const QString& dir)
{
    // For example, "C:\Venue" becomes "C:/Venue/"; a path already ending in '/' is left as it is.
    QString d = QDir::fromNativeSeparators(dir);
    if (!d.endsWith(QLatin1Char('/')))
        d += QLatin1Char('/');
    return d;
}

QString Globals::resourcePath(const QString& relative) const
{
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString venue = AppDir + rel;
    // With no program folder set, the venue path is returned even when no file exists there.
    if (QFileInfo::exists(venue) || ProgramDir.isEmpty())
        return venue;
    return ProgramDir + rel;
}

Globals makeGlobals(const QString& appDir, const QString& programDir, const QDate& today)
{
    Globals g;
    g.AppDir = withSeparator(appDir);
    g.ProgramDir = programDir.isEmpty() ? QString() : withSeparator(programDir);
    g.IniFileName = g.AppDir + QStringLiteral("Velbrisk.ini");
    g.MonthBegin = QDate(today.year(), today.month(), 1);
    // The first of next month less one day gives the last day: for February 2024 that is February
    // 29.
    g.MonthEnd = g.MonthBegin.addMonths(1).addDays(-1);
    g.YearBegin = QDate(today.year(), 1, 1);
    g.YearEnd = QDate(today.year() + 1, 1, 1).addDays(-1);
    g.Workstation = QSysInfo::machineHostName();
    return g;
}

}  // namespace velbrisk
