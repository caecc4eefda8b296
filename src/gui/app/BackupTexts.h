/*
 * Russian texts of the restore command, its backup list dialog and its messages. kModemLabel,
 * kNone and kConfirm are printf-style formats filled through TFormat, while kLinkCutFormat takes a
 * Qt %1 argument.
 */
#pragma once
// Texts of the restore command and its list of backups.

namespace tavik::gui::backup_text {

inline constexpr char kRestoreItem[] = "Восстановить из резервной копии...";
inline constexpr char kCaption[] = "Резервные копии профиля";
// %04X takes the modem ID as unsigned, four upper-case hex digits with zero padding: ID 0x1A2B
// prints 1A2B, and ID 0x3F prints 003F.
inline constexpr char kModemLabel[] = "Резервные копии профиля радиомодема ID=%04X (новые сверху):";
inline constexpr char kDateColumn[] = "Дата";
inline constexpr char kChangeColumn[] = "Что последовало";
inline constexpr char kFieldsColumn[] = "Отличается от профиля в модеме";
inline constexpr char kChangeWrite[] = "запись профиля";
inline constexpr char kChangePassword[] = "смена пароля";
inline constexpr char kChangeUpdate[] = "обновление ПО";
// Also fills the fields column of a backup that has no path or cannot be loaded.
inline constexpr char kChangeUnknown[] = "?";
// Shown in the fields column when a backup differs from the modem in no field.
inline constexpr char kSame[] = "совпадает";
inline constexpr char kRestore[] = "Восстановить";
inline constexpr char kCancel[] = "Отмена";
inline constexpr char kNone[] = "Резервных копий профиля радиомодема ID=%04X нет.";
// %s takes the backup's when string, the same text shown in the date column.
inline constexpr char kConfirm[] = "Записать в радиомодем профиль из резервной копии от %s?";
// %1: the fields the radio link depends on that the backup changes, one a line.
inline constexpr char kLinkCutFormat[] =
    "Резервная копия изменит параметры, от которых зависит радиосвязь:\n\n%1\n\nПосле записи связь с "
    "радиомодемом по радио может прерваться. Записать профиль?";
inline constexpr char kUnreadable[] = "Резервную копию не удалось прочитать.";
// Shown when the write ends with LinkStatus::BackupFailed.
inline constexpr char kBackupFailed[] =
    "Профиль радиомодема не удалось сохранить в резервную копию. Изменение не выполнено.";
inline constexpr char kRestored[] = "Профиль из резервной копии записан в радиомодем.";

}  // namespace tavik::gui::backup_text
