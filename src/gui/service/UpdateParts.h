#pragma once
// What both firmware update dialogs share: the image file loaded into the session's image buffer (a
// job, since the buffer is the worker's), and the labels that show the result.

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "core/service/FirmwareUpdate.h"

namespace tavik::gui {

class LinkWorker;

struct LoadedImage {
    ImageFile image;
    std::array<uint8_t, 4> modemVersion{};  // of the modem the session talks to
};

// Loads the file on the worker and hands back the outcome with the version of the modem the session
// talks to (the remote one when it has a target).
void PostImageLoad(LinkWorker& worker, const QString& path, std::function<void(const LoadedImage&)> done);

// The file and version labels and the update button after a load; true when the image is valid.
bool ShowLoadedImage(const LoadedImage& loaded, const QString& path, QLabel* file, QLabel* fileVersion,
                     QPushButton* update);

QString VersionLabel(const std::array<uint8_t, 4>& version);

// The standard open-file dialog for images; empty when cancelled.
QString ChooseImageFile(QWidget* parent, const QString& current);

}  // namespace tavik::gui
