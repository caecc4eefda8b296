#pragma once
// A profile text or typed value that cannot be taken, as the window says it in its language.

#include <QString>

#include "core/profile/ProfileFields.h"

namespace tavik::gui {

// "строка 3: PacLen: «300» вне допустимых значений (ожидается от 1 до 256, байт)".
QString ProfileErrorText(const ProfileError& error);

}  // namespace tavik::gui
