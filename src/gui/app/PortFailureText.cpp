#include "gui/app/PortFailureText.h"

#include <cstring>

namespace tavik::gui {

QString PortFailureText(const std::string& device, const OpenFailure& f) {
    const QString path = QString::fromStdString(device);
    const QString group = QString::fromStdString(f.group);
    switch (f.kind) {
        case OpenFailure::Kind::None:
            return {};
        case OpenFailure::Kind::Missing:
            return QStringLiteral("Устройство %1 не найдено: адаптер не подключен или система дала ему другое имя.")
                .arg(path);
        case OpenFailure::Kind::Permission:
            if (group.isEmpty())
                return QStringLiteral("Нет доступа к %1.").arg(path);
            if (f.inGroup)
                return QStringLiteral("Нет доступа к %1: пользователь добавлен в группу %2 после входа в систему. "
                                      "Выйдите из системы и войдите заново.")
                    .arg(path, group);
            return QStringLiteral("Нет доступа к %1: устройство принадлежит группе %2. Добавьте пользователя в "
                                  "эту группу командой\n    sudo usermod -aG %2 $USER\nи войдите в систему заново "
                                  "(новая группа действует с нового входа).")
                .arg(path, group);
        case OpenFailure::Kind::Busy:
            if (f.holder.empty())
                return QStringLiteral("%1 занят другой программой.").arg(path);
            return QStringLiteral("%1 занят программой %2.").arg(path, QString::fromStdString(f.holder));
        case OpenFailure::Kind::NotSerial:
            return QStringLiteral("%1 не является последовательным портом.").arg(path);
        case OpenFailure::Kind::Other:
            break;
    }
    return QStringLiteral("%1 не открывается: %2.").arg(path, QString::fromLocal8Bit(std::strerror(f.error)));
}

}  // namespace tavik::gui
