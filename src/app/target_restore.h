// The window's way back after a run that failed after its first change: the question that names
// the backup's time, and what the status line says of the restore.
#pragma once

#include <QString>
#include <QWidget>

// When the backup in `path` was made, for a person: from its name as the run gives it
// (NAME-YYYYMMDD-HHMMSS.fbk, local time), else from the file's modification time.
QString BackupTime(const QString& path);

// Asks whether to replace the target `target` by the backup in `backup`; "Cancel" is the default.
// Returns true for "Restore".
bool ConfirmRestore(QWidget* parent, const QString& backup, const QString& target);

// What the status line says: the link's text, while the restore works, and how it ended.
QString RestoreLinkText();
QString RestoringText();
QString RestoredText(const QString& backup);
QString NotRestoredText(const QString& reason);
