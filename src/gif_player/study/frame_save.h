#pragma once

#include <QImage>
#include <QString>

#include "process_instance.h"

// Where a saved frame goes: a folder and a plain file name typed by the learner. A name
// is one name, never a path: "/etc/x.png" and "../x.png" are refused with a message rather
// than joined onto the folder, so a file lands only where the dialog says it will.
namespace FrameSave
{

struct Target {
    // The file to write; empty when refused.
    QString path;
    // Why the name or folder was refused; empty when `path` is set.
    QString error;
    // A file of that name is already there (the learner is asked before it is replaced).
    bool exists = false;
};

// The file `name` (".png" added when it has no such ending) in `folder`.
Target target(const QString &folder, const QString &name);

// Writes `picture` to `path` as PNG, whole or not at all; empty on success, else why not.
QString writePng(const QImage &picture, const QString &path);

} // namespace FrameSave

// The folder frames were last saved to, kept for the rest of the run (and never written
// anywhere): the next save dialog opens there.
class SaveFolderMemory : public ProcessInstance<SaveFolderMemory>
{
public:
    // The remembered folder, or the user's pictures folder (home when there is none).
    QString folder() const;
    void remember(const QString &folder) { m_folder = folder; }

private:
    QString m_folder;
};
