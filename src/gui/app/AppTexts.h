#pragma once
// Texts of the main window, the start dialog, the port dialog and the about box, as the operators know
// them (typos included: the manuals quote them).

#include "TavikVersion.h"

namespace tavik::gui::app_text {

inline constexpr char kAppTitle[] = "Tavik-Setup";
inline constexpr char kMainCaption[] = "Tavik-Setup";
inline constexpr char kVersionShort[] = "v." TAVIK_VERSION;
inline constexpr char kAboutCaption[] = "About Tavik_Setup";
inline constexpr char kAboutText[] = "Tavik_Setup Version " TAVIK_VERSION;
inline constexpr char kAboutItem[] = "&About Tavik_Setup...";
inline constexpr char kOk[] = "OK";

// Menu.
inline constexpr char kFileMenu[] = "&Файл";
inline constexpr char kOpen[] = "Открыть...";
inline constexpr char kSave[] = "Сохранить...";
inline constexpr char kExit[] = "&Выход";
inline constexpr char kSettingsMenu[] = "Настройки";
inline constexpr char kPortSettings[] = "Установки...";
inline constexpr char kControllerList[] = "Список контроллеров...";
inline constexpr char kServiceMenu[] = "Сервис";
inline constexpr char kRemoteConfig[] = "Удаленное конфигурирование...";
inline constexpr char kTestMode[] = "Тестовый режим...";
inline constexpr char kHelpMenu[] = "?";
inline constexpr char kGuideItem[] = "Руководство оператора";
// Qt argument: %1 the folders looked in, one a line.
inline constexpr char kGuideMissingFormat[] = "Руководство оператора не найдено. Оно ищется в папках:\n%1";
inline constexpr char kGuideNotOpenedFormat[] =
    "Руководство оператора %1 не открылось: нет программы для просмотра таких файлов.";

// Tabs.
inline constexpr char kTabModem[] = "Модем";
inline constexpr char kTabAir[] = "Эфир";
inline constexpr char kTabPort[] = "Порт";
inline constexpr char kTabStatistics[] = "Статистика";
inline constexpr char kTabIdentification[] = "Идентификация";
inline constexpr char kTabCalibration[] = "Регулировка";

// Buttons and label of the main window.
inline constexpr char kReboot[] = "Перезагрузить";
inline constexpr char kDisconnect[] = "Отключить";
inline constexpr char kReadProfile[] = "Считать профиль";
inline constexpr char kWriteProfile[] = "Записать профиль";

// Status bar.
// The link part: the modem's version once it answered, else why not.
inline constexpr char kNoLink[] = "Нет связи с контроллером";
inline constexpr char kAuthFailed[] = "Ошибка авторизации";
inline constexpr char kPortNotOpen[] = "COM-порт не открыт";
inline constexpr char kWaitingForPassword[] = "Радиомодем ждёт пароль";
// The port part: %1 the port as the lists show it ("COM3 (pts/7)"); the state says only what the port does.
inline constexpr char kPortOpenFormat[] = "%1: открыт";
inline constexpr char kPortClosedFormat[] = "%1: не открыт";
// The profile part: where the values on the pages came from, and when (%1 the time of day).
inline constexpr char kProfileDefault[] = "Профиль по умолчанию";
inline constexpr char kProfileFromFileFormat[] = "Профиль из файла %1";
inline constexpr char kProfileReadFormat[] = "Профиль считан %1";
inline constexpr char kProfileWrittenFormat[] = "Профиль записан %1";
// %1 the time, %2 the fields that changed in the modem (the field table's names).
inline constexpr char kProfileWrittenChangedFormat[] = "Профиль записан %1, изменены: %2";
// %1..%4: the four version bytes, two digits each.
inline constexpr char kVersionFormat[] = "\"Тавик-Л2\". Версия ПО: mcv%1.%2 prf%3.%4";
inline constexpr char kNoStatusBar[] = "Status Bar not created!";
// Shown in the window's title while service mode is on (%1 the program's title).
inline constexpr char kServiceTitleFormat[] = "%1 — Сервисный режим";

// Messages.
inline constexpr char kProfileInvalid[] = "Профиль заполнен неверно!";
// "Записать профиль" while the pages hold the default values nobody filled.
inline constexpr char kNothingToWrite[] =
    "На страницах профиль по умолчанию: ни радиомодем, ни файл его не заполнили. Считайте профиль из "
    "радиомодема или откройте файл профиля, затем измените и запишите.";
inline constexpr char kWrongPassword[] = "Неверный пароль!";
inline constexpr char kNoTestModeRemote[] = "В данный момент невозможно использовать тестовый режим .";
// A profile file that cannot be opened or written: the menu commands say so (the start does not).
inline constexpr char kProfileOpenFailed[] = "Не удалось открыть файл профиля!";
inline constexpr char kProfileSaveFailed[] = "Не удалось сохранить файл профиля!";
inline constexpr char kFileErrorCaption[] = "Ошибка файла";
// The reason under the path when the chosen path is no file (a profile is never read from these).
inline constexpr char kPathIsFolder[] = "Это папка, а не файл.";
inline constexpr char kPathIsNamedPipe[] = "Это именованный канал (FIFO), а не файл.";
inline constexpr char kPathIsDevice[] = "Это устройство, а не файл.";
inline constexpr char kPathIsSocket[] = "Это сокет, а не файл.";
inline constexpr char kPathIsNotRegular[] = "Это не обычный файл.";

// What "Открыть..." says about a file before any of its values is shown (printf: %s the path, %d its
// length in bytes). The text that tavikctl's profile export writes is no record: it is offered for import.
inline constexpr char kProfileTextFormQuestion[] =
    "Файл %s содержит профиль в текстовом виде (строки «Имя = значение»), а не запись профиля. Импортировать "
    "значения из него?";
inline constexpr char kProfileImportFailed[] = "Не удалось импортировать текст профиля!";

// A profile text or typed value that cannot be taken (import of tavikctl's text form); each %s is a value.
inline constexpr char kRangeFormat[] = "от %s до %s";
inline constexpr char kRangeOrLabelFormat[] = "от %s до %s или подпись";
inline constexpr char kHexDigitsFormat[] = "шестнадцатеричное число из %s цифр";
inline constexpr char kEitherFormat[] = "%s или %s";
inline constexpr char kNotAssignment[] = "ожидается «Имя = значение»";
inline constexpr char kNotNameValueFormat[] = "«%s» — не ИМЯ=ЗНАЧЕНИЕ";
inline constexpr char kUnknownFieldFormat[] = "неизвестное поле «%s»";
inline constexpr char kGivenTwiceFormat[] = "%s задано дважды (впервые в строке %s)";
inline constexpr char kMissingFieldFormat[] = "нет поля %s";
inline constexpr char kNotRawCodeFormat[] = "%s: «%s» — не код от 0 до %s";
inline constexpr char kOutOfRangeFormat[] = "%s: «%s» вне допустимых значений (ожидается %s)";
inline constexpr char kNoBandFormat[] = "%s: %s кГц не входит ни в один диапазон (%s)";
inline constexpr char kBroadcastFormat[] = "%s: %s — широковещательный адрес";
inline constexpr char kLineFormat[] = "строка %s: %s";
inline constexpr char kProfileShortFile[] =
    "Файл %s содержит %d из 104 байт: он заменяет только свои байты, остальные значения остаются прежними.";
inline constexpr char kProfileLongFile[] =
    "Файл %s содержит %d из 104 байт. Прочитаны только первые 104 байта.";

// File dialogs. The pattern in the second parenthesis is hidden from the operator.
inline constexpr char kProfileFilter[] = "Профиль Tavikline (.tvk) (*.tvk);;All Files (*.*) (*)";
inline constexpr char kProfilePattern[] = "*.tvk";

// Start dialog.
inline constexpr char kStartCaption[] = "Ошибка связи";
inline constexpr char kAttention[] = "ВНИМАНИЕ!";
inline constexpr char kNotDetected[] =
    "Не удалось обнаружить подключенный радиомодем. Проверьте соединение радиомодема с компьютером и наличие "
    "питания.";
inline constexpr char kPortNumber[] = "Номер СОМ-порта:";
inline constexpr char kContinueWithout[] = "Продолжить работу без радиомодема";
inline constexpr char kPortOpenFailed[] = "Ошибка соеденения с СОМ-портом!";

// Port dialog.
inline constexpr char kComCaption[] = "Установки";
inline constexpr char kComLabel[] = "COM-порт:";
inline constexpr char kComOk[] = "ОК";
inline constexpr char kCancel[] = "Отмена";

// Why the port did not open (Qt arguments: %1 the device, %2 its group or the program holding it).
inline constexpr char kPortMissing[] =
    "Устройство %1 не найдено: адаптер не подключен или система дала ему другое имя.";
inline constexpr char kPortNoAccess[] = "Нет доступа к %1.";
inline constexpr char kPortNewLogin[] =
    "Нет доступа к %1: пользователь добавлен в группу %2 после входа в систему. Выйдите из системы и "
    "войдите заново.";
inline constexpr char kPortGroup[] =
    "Нет доступа к %1: устройство принадлежит группе %2. Добавьте пользователя в эту группу командой\n"
    "    sudo usermod -aG %2 $USER\nи войдите в систему заново (новая группа действует с нового входа).";
// A device that joining its group would not open (group root, mode 600 or 000): %1 the device, %2 its
// owner, %3 its group, %4 its mode ("0600 (rw-------)"). Never "join group root": that would hand the user
// the whole machine.
inline constexpr char kPortOwnerAndGroup[] =
    "Нет доступа к %1: устройство принадлежит пользователю %2 и группе %3, права %4, поэтому открыть его "
    "могут только %2 и члены группы %3.";
inline constexpr char kPortOwnerOnly[] =
    "Нет доступа к %1: устройство принадлежит пользователю %2 и группе %3, права %4, поэтому открыть его "
    "может только %2.";
inline constexpr char kPortNobody[] =
    "Нет доступа к %1: устройство принадлежит пользователю %2 и группе %3, права %4 не позволяют открыть "
    "его ни одному пользователю.";
// The same when the mode is not known: %2 the group.
inline constexpr char kPortOfGroup[] = "Нет доступа к %1: устройство принадлежит группе %2.";
// What helps, on the next line: for a pseudo-terminal, and for a port (%1 the udev rule's path).
inline constexpr char kPortPseudoTerminal[] =
    "Псевдотерминал открывается только для пользователя, который его создал: запустите создавшую его "
    "программу (например, tavik-modem-sim) от имени этого пользователя.";
inline constexpr char kPortUdevRule[] =
    "Пользователю за этим компьютером обычные USB-адаптеры открывает правило udev из пакета tavik-common "
    "(%1; после установки пакета подключите адаптер заново). Другому пользователю или устройству нужно "
    "правило udev, которое дает устройству группу dialout и права 0660, и членство пользователя в группе "
    "dialout.";
inline constexpr char kPortBusy[] = "%1 занят другой программой.";
inline constexpr char kPortHeldBy[] = "%1 занят программой %2.";
inline constexpr char kPortNotSerial[] = "%1 не является последовательным портом.";
inline constexpr char kPortOther[] = "%1 не открывается: %2.";

}  // namespace tavik::gui::app_text
