/*
 * Constant UTF-8 strings grouped by the screen that shows them, declared inline constexpr so each
 * has one definition across files. Texts with %1 or %2 are formats for QString::arg.
 * JournalModel::headerData reads the journal column headings in the order they are declared here.
 */
#pragma once
// Texts of the Statistics and Identification pages, the firmware update dialogs and the air journal
// window, as the operators know them.

namespace tavik::gui::service_text {

// Menu items of the room.
inline constexpr char kUpdateItem[] = "Обновление ПО...";
// Title of the Service menu command kJournalCommand; kUpdateItem above titles kUpdateCommand.
inline constexpr char kJournalItem[] = "Журнал работы по эфиру...";

// Statistics page.
inline constexpr char kRunTime[] = "Время работы:";
inline constexpr char kPowerOns[] = "Число включений:";
inline constexpr char kResets[] = "Число сбросов:";
inline constexpr char kAuthErrors[] = "Число ошибок авторизации:";
inline constexpr char kMemory[] = "Память:";
inline constexpr char kTemperature[] = "Температура:";
inline constexpr char kTempCorrection[] = "Температурная коррекция:";
inline constexpr char kLock[] = "Lock:";
// kMemoryError and kMemoryOk, like kLockNo and kLockYes below, are the two possible answers for
// the Memory and Lock rows.
inline constexpr char kMemoryError[] = "Ошибка";
inline constexpr char kMemoryOk[] = "ОК";
inline constexpr char kLockNo[] = "Нет";
inline constexpr char kLockYes[] = "Да";
// %1 takes the temperature, and "'C" follows as plain text.
inline constexpr char kTemperatureFormat[] = "%1 'C";

// Identification page.
inline constexpr char kIdentGroup[] = "Идентификация";
// Same words as the calibration_text constants, but kept as separate objects.
inline constexpr char kSerial[] = "Серийный номер:";
inline constexpr char kTunerCode[] = "Код регулировщика:";
inline constexpr char kDate[] = "Дата:";
inline constexpr char kRead[] = "Считать";
inline constexpr char kNotesGroup[] = "Отметки о ремонте";

// Firmware update dialogs.
inline constexpr char kUpdateCaption[] = "Обновление встроенного ПО";
inline constexpr char kRemoteUpdateCaption[] = "Удаленное обновление встроенного ПО";
inline constexpr char kModemVersion[] = "Текущая версия ПО в радиомодеме:";
inline constexpr char kControllerVersion[] = "Текущая версия ПО в контроллере:";
inline constexpr char kFileLabel[] = "Файл с ПО:";
inline constexpr char kFileVersion[] = "Версия ПО в файле:";
inline constexpr char kUnknown[] = "Неизвестно";
inline constexpr char kChoose[] = "Выбрать";
inline constexpr char kUpdateButton[] = "Обновить ПО";
inline constexpr char kRetry[] = "Повторить";
inline constexpr char kClose[] = "Закрыть";
inline constexpr char kUpdating[] = "Идет обновление ПО. Не выключайте питание радиомодема.";
inline constexpr char kUpdatingRemote[] = "Идет обновление ПО. Не выключайте питание контроллера.";
inline constexpr char kFileNotFound[] = "Файл не найден";
inline constexpr char kFileError[] = "Ошибка файла";
inline constexpr char kUpdateDone[] = "Обновление ПО выполнено успешно.";
inline constexpr char kNotConfirmed[] =
    "Подтверждение обновления ПО не получено, дождитесь перезагрузки контроллера.";
// QString::arg fills the lowest marker first, so the block reached must be passed before the block
// count.
inline constexpr char kUpdateStoppedFormat[] =
    "Обновление ПО остановлено на блоке %1 из %2. Нажмите «Обновить ПО», чтобы продолжить с этого блока.";
// Has no markers and is shown as it is.
inline constexpr char kSameVersion[] =
    "Образ ПО передан полностью и контроллер перезапустился, но версия ПО в файле та же, что была в "
    "контроллере: установку новой версии проверить по версии нельзя.";
// Two filters joined by ";;", the form Qt file dialogs take; the second one lists every file.
inline constexpr char kImageFilter[] = "Файл с ПО (*.prg) (*.prg);;All Files (*.*) (*)";
inline constexpr char kStatusId[] = "ID:";
inline constexpr char kStatusTries[] = "Осталось попыток:";
inline constexpr char kStatusState[] = "Статус:";
// %1 takes the percentage.
inline constexpr char kPercentFormat[] = "%1 %";

// Air journal window.
inline constexpr char kJournalCaption[] = "Журнал работы по эфиру";
inline constexpr char kReadAll[] = "Считать все";
inline constexpr char kFollow[] = "Слежение в реальном времени...";
inline constexpr char kToFile[] = "Транслировать в файл";
inline constexpr char kJournalEmpty[] = "Журнал работы пуст";
inline constexpr char kLogWriteError[] = "Ошибка записи данных в файл!";
inline constexpr char kColumnDir[] = "Dir";
// The leading spaces are part of the heading as shown.
inline constexpr char kColumnAddress[] = "  To:From";
inline constexpr char kColumnType[] = "Type";
inline constexpr char kColumnSize[] = "Size";
inline constexpr char kColumnData[] = "Data";
inline constexpr char kColumnMask[] = "RptMask";
inline constexpr char kColumnTime[] = "Time";
inline constexpr char kColumnRssi[] = "RSSI";
// Beyond the modem's own texts: the table saved as CSV and the counts under the list.
inline constexpr char kSaveCsv[] = "Сохранить CSV...";
inline constexpr char kCsvFilter[] = "Таблица CSV (*.csv) (*.csv);;All Files (*.*) (*)";
inline constexpr char kCsvSaveFailed[] = "Не удалось сохранить файл!";
// Two markers: first the rows in the list, then the count held in the modem's journal;
// kCountsUnknown keeps only the first.
inline constexpr char kCountsFormat[] = "Строк: %1   В журнале модема: %2";
inline constexpr char kCountsUnknown[] = "Строк: %1";

}  // namespace tavik::gui::service_text
