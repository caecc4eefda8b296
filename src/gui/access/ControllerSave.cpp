/*
 * Writes the controller list to its file. On failure, the operator is shown an error naming the
 * file path and the result's description. The bool return lets callers know whether the write
 * happened.
 */
#include "gui/access/ControllerSave.h"

#include "gui/access/AccessTexts.h"
#include "gui/controls/UiText.h"

namespace tavik::gui {

QString ControllerSaveFailureText(const ControllerList& list, const FileResult& result) {
    return T(access_text::kListSaveFailedFormat)
        .arg(QString::fromStdString(list.file_path()), QString::fromStdString(result.Describe()));
}

bool SaveControllerList(const ControllerList& list, Operator& person) {
    const FileResult result = list.Save();
    if (result.ok())
        return true;
    person.ShowMessage(ControllerSaveFailureText(list, result).toStdString(), "", MessageIcon::Error);
    return false;
}

}  // namespace tavik::gui
