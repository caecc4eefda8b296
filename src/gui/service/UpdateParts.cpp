/*
 * Helpers the firmware update dialogs share around an image file. PostImageLoad runs a worker job
 * that loads the file into the session's update buffer and reads the session's firmware version.
 * Its result is what ShowLoadedImage turns into label text and the update button's state.
 * ChooseImageFile opens the file chooser in the folder of the current path.
 */
#include "gui/service/UpdateParts.h"

#include <QFileDialog>
#include <QFileInfo>

#include "core/protocol/Firmware.h"
#include "core/session/ModemSession.h"
#include "gui/controls/UiText.h"
#include "gui/link/LinkWorker.h"
#include "gui/service/ServiceTexts.h"

namespace tavik::gui {

namespace t = service_text;

void PostImageLoad(LinkWorker& worker, const QString& path, std::function<void(const LoadedImage&)> done) {
    worker.Post(
        [path = path.toStdString()](ModemSession& session) {
            LoadedImage loaded;
            loaded.image = LoadImageFile(path, session.Update());
            loaded.modemVersion = session.FirmwareVersion();
            return loaded;
        },
        std::move(done), JobKind::Background);
}

bool ShowLoadedImage(const LoadedImage& loaded, const QString& path, QLabel* file, QLabel* fileVersion,
                     QPushButton* update) {
    // Each failure shows an unknown version and disables the update button, so only an Ok image
    // can be sent.
    switch (loaded.image.status) {
        case ImageLoad::NotFound:
            file->setText(T(t::kFileNotFound));
            fileVersion->setText(T(t::kUnknown));
            update->setEnabled(false);
            return false;
        case ImageLoad::FileError:
            file->setText(T(t::kFileError));
            fileVersion->setText(T(t::kUnknown));
            update->setEnabled(false);
            return false;
        case ImageLoad::Ok:
            break;
    }
    fileVersion->setText(U(loaded.image.version));
    file->setText(U(ShortPathText(path.toStdString())));
    file->setToolTip(path);
    update->setEnabled(true);
    return true;
}

QString VersionLabel(const std::array<uint8_t, 4>& version) {
    return U(VersionText(version));
}

QString ChooseImageFile(QWidget* parent, const QString& current) {
    // An empty current path gives an empty folder, which leaves the starting folder to the dialog.
    const QString folder = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    return QFileDialog::getOpenFileName(parent, QString(), folder, T(t::kImageFilter));
}

}  // namespace tavik::gui
