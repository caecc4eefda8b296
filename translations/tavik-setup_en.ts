<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>tavik</name>
    <message>
        <extracomment>src/gui/access/AccessTexts.h, src/gui/app/AppTexts.h, src/core/transport/SerialTexts.h</extracomment>
        <source>Ошибка авторизации</source>
        <translation>Authorization error</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h</extracomment>
        <source>Введите пароль:</source>
        <translation>Enter password:</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h</extracomment>
        <source>Пароль не подошёл. Введите пароль ещё раз:</source>
        <translation>The password did not open the modem. Type it again:</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h, src/gui/app/AppTexts.h, src/gui/app/BackupTexts.h</extracomment>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h</extracomment>
        <source>Изменение пароля доступа...</source>
        <translation>Change access password...</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h</extracomment>
        <source>Текущий пароль:</source>
        <translation>Current password:</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h</extracomment>
        <source>Удалить пароль</source>
        <translation>Remove password</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h</extracomment>
        <source>Изменить пароль</source>
        <translation>Change password</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h</extracomment>
        <source>Новый пароль:</source>
        <translation>New password:</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h</extracomment>
        <source>Подтверждение нового пароля:</source>
        <translation>Confirm new password:</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h</extracomment>
        <source>Текущий пароль введен неверно.</source>
        <translation>The current password is incorrect.</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h</extracomment>
        <source>Введеные пароли не совпадают.</source>
        <translation>The passwords do not match.</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h</extracomment>
        <source>Список контроллеров</source>
        <translation>Controller list</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h, src/gui/network/NetworkTexts.h</extracomment>
        <source>Имя</source>
        <translation>Name</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h</extracomment>
        <source>Пароль</source>
        <translation>Password</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h</extracomment>
        <source>Добавить</source>
        <translation>Add</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h, src/core/profile/ProfileFields.h</extracomment>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h, src/gui/network/NetworkTexts.h, src/gui/service/ServiceTexts.h</extracomment>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h</extracomment>
        <source>Изменить (удалить) пароль списка</source>
        <translation>Change (remove) list password</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h</extracomment>
        <source>Установить пароль для списка</source>
        <translation>Set list password</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h</extracomment>
        <source>Вы уверены, что хотите удалить выбранную запись?</source>
        <translation>Are you sure you want to delete the selected entry?</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h</extracomment>
        <source>Добавление контроллера</source>
        <translation>Add controller</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h</extracomment>
        <source>Редактирование записи</source>
        <translation>Edit entry</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h</extracomment>
        <source>Изменить</source>
        <translation>Edit</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h, src/gui/remote/RemoteTexts.h</extracomment>
        <source>Имя:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h, src/gui/remote/RemoteTexts.h</extracomment>
        <source>Пароль:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h</extracomment>
        <source>Такое имя уже есть в адресной книге</source>
        <translation>This name is already in the address book</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h</extracomment>
        <source>Такой ID уже есть в адресной книге</source>
        <translation>This ID is already in the address book</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h</extracomment>
        <source>Парольдоступа к списку</source>
        <translation>List access password</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h</extracomment>
        <source>Файл списка контроллеров %1 поврежден, и открыть его нельзя. Файл оставлен без изменений.</source>
        <translation>The controller list file %1 is damaged and cannot be opened. The file has been left as it is.</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h</extracomment>
        <source>Файл списка контроллеров %1 не удалось прочитать. Файл оставлен без изменений.</source>
        <translation>Could not read the controller list file %1. The file has been left as it is.</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h</extracomment>
        <source>Неверный пароль!
Если пароль верен, файл списка контроллеров %1 поврежден.</source>
        <translation>Wrong password!
If the password is right, the controller list file %1 is damaged.</translation>
    </message>
    <message>
        <extracomment>src/gui/access/AccessTexts.h</extracomment>
        <source>Список контроллеров не сохранен в файл %1: %2.
Изменение есть только в памяти программы до ее закрытия.</source>
        <translation>The controller list was not saved to file %1: %2.
The change exists only in the program's memory until it is closed.</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>&amp;Файл</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Открыть...</source>
        <translation>Open...</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Сохранить...</source>
        <translation>Save...</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>&amp;Выход</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Установки...</source>
        <translation>Setup...</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h, src/gui/remote/RemoteTexts.h</extracomment>
        <source>Список контроллеров...</source>
        <translation>Controller list...</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Сервис</source>
        <translation>Service</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h, src/gui/remote/RemoteTexts.h</extracomment>
        <source>Удаленное конфигурирование...</source>
        <translation>Remote configuration...</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h, src/gui/service/CalibrationTexts.h</extracomment>
        <source>Тестовый режим...</source>
        <translation>Test mode...</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Руководство оператора</source>
        <translation>Operator's guide</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Руководство оператора не найдено. Оно ищется в папках:
%1</source>
        <translation>The operator's guide was not found. It is looked for in the folders:
%1</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Руководство оператора %1 не открылось: нет программы для просмотра таких файлов.</source>
        <translation>The operator's guide %1 did not open: there is no program to view such files.</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h, src/gui/pages/ModemTexts.h, src/core/profile/ProfileFields.cpp</extracomment>
        <source>Модем</source>
        <translation>Modem</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h, src/gui/pages/AirTexts.h, src/core/profile/ProfileFields.cpp</extracomment>
        <source>Эфир</source>
        <translation>Air</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h, src/gui/pages/PortTexts.h, src/core/profile/ProfileFields.cpp</extracomment>
        <source>Порт</source>
        <translation>Port</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Статистика</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h, src/gui/service/CalibrationTexts.h, src/gui/service/ServiceTexts.h</extracomment>
        <source>Идентификация</source>
        <translation>Identification</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h, src/core/profile/ProfileFields.cpp</extracomment>
        <source>Регулировка</source>
        <translation>Calibration</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h, src/gui/remote/RemoteTexts.h</extracomment>
        <source>Перезагрузить</source>
        <translation>Reboot</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h, src/gui/remote/RemoteTexts.h</extracomment>
        <source>Отключить</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Считать профиль</source>
        <translation>Read profile</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Записать профиль</source>
        <translation>Write profile</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Нет связи с контроллером</source>
        <translation>No link to the controller</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>COM-порт не открыт</source>
        <translation>COM port not open</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Радиомодем ждёт пароль</source>
        <translation>The modem waits for its password</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>%1: открыт</source>
        <translation>%1: open</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>%1: не открыт</source>
        <translation>%1: not open</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Профиль по умолчанию</source>
        <translation>Default profile</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Профиль из файла %1</source>
        <translation>Profile from file %1</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Профиль считан %1</source>
        <translation>Profile read %1</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Профиль записан %1</source>
        <translation>Profile written %1</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Профиль записан %1, изменены: %2</source>
        <translation>Profile written %1, changed: %2</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h, src/gui/remote/RemoteTexts.h</extracomment>
        <source>"Тавик-Л2". Версия ПО: mcv%1.%2 prf%3.%4</source>
        <translation>"Tavik-L2" firmware mcv%1.%2 prf%3.%4</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>%1 — Сервисный режим</source>
        <translation>%1 — Service mode</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h, src/gui/remote/RemoteTexts.h</extracomment>
        <source>Профиль заполнен неверно!</source>
        <translation>The profile is filled in incorrectly!</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>На страницах профиль по умолчанию: ни радиомодем, ни файл его не заполнили. Считайте профиль из радиомодема или откройте файл профиля, затем измените и запишите.</source>
        <translation>The pages hold the default profile: neither a modem nor a file filled it. Read the profile from the modem or open a profile file, then change and write it.</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h, src/gui/remote/RemoteTexts.h</extracomment>
        <source>Неверный пароль!</source>
        <translation>Wrong password!</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h, src/gui/service/CalibrationTexts.h</extracomment>
        <source>В данный момент невозможно использовать тестовый режим .</source>
        <translation>Test mode cannot be used at the moment.</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Не удалось открыть файл профиля!</source>
        <translation>Could not open the profile file!</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Не удалось сохранить файл профиля!</source>
        <translation>Could not save the profile file!</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h, src/gui/service/ServiceTexts.h</extracomment>
        <source>Ошибка файла</source>
        <translation>File error</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Это папка, а не файл.</source>
        <translation>This is a folder, not a file.</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Это именованный канал (FIFO), а не файл.</source>
        <translation>This is a named pipe (FIFO), not a file.</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Это устройство, а не файл.</source>
        <translation>This is a device, not a file.</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Это сокет, а не файл.</source>
        <translation>This is a socket, not a file.</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Это не обычный файл.</source>
        <translation>This is not a regular file.</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Файл %s содержит профиль в текстовом виде (строки «Имя = значение»), а не запись профиля. Импортировать значения из него?</source>
        <translation>The file %s holds a profile as text («Name = value» lines), not a profile record. Import the values from it?</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Не удалось импортировать текст профиля!</source>
        <translation>Could not import the profile text!</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Файл %s содержит %d из 104 байт: он заменяет только свои байты, остальные значения остаются прежними.</source>
        <translation>The file %s holds %d of 104 bytes: it replaces only its own bytes, the other values stay as they were.</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Файл %s содержит %d из 104 байт. Прочитаны только первые 104 байта.</source>
        <translation>The file %s holds %d of 104 bytes. Only the first 104 bytes were read.</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Профиль Tavikline (.tvk) (*.tvk);;All Files (*.*) (*)</source>
        <translation>Tavikline profile (.tvk) (*.tvk);;All Files (*.*) (*)</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h, src/core/transport/SerialTexts.h</extracomment>
        <source>Ошибка связи</source>
        <translation>Link error</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>ВНИМАНИЕ!</source>
        <translation>WARNING!</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Не удалось обнаружить подключенный радиомодем. Проверьте соединение радиомодема с компьютером и наличие питания.</source>
        <translation>Could not detect a connected radio modem. Check the connection between the radio modem and the computer, and that the modem is powered.</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Номер СОМ-порта:</source>
        <translation>COM port number:</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Продолжить работу без радиомодема</source>
        <translation>Continue without the radio modem</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Ошибка соеденения с СОМ-портом!</source>
        <translation>COM port connection error!</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Установки</source>
        <translation>Setup</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>COM-порт:</source>
        <translation>COM port:</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h, src/gui/service/ServiceTexts.h</extracomment>
        <source>ОК</source>
        <translation>OK</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Устройство %1 не найдено: адаптер не подключен или система дала ему другое имя.</source>
        <translation>Device %1 not found: the adapter is not connected or the system gave it a different name.</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Нет доступа к %1.</source>
        <translation>No access to %1.</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Нет доступа к %1: пользователь добавлен в группу %2 после входа в систему. Выйдите из системы и войдите заново.</source>
        <translation>No access to %1: the user was added to group %2 after logging in. Log out and log in again.</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Нет доступа к %1: устройство принадлежит группе %2. Добавьте пользователя в эту группу командой
    sudo usermod -aG %2 $USER
и войдите в систему заново (новая группа действует с нового входа).</source>
        <translation>No access to %1: the device belongs to group %2. Add the user to this group with the command
    sudo usermod -aG %2 $USER
and log in again (the new group takes effect from the next login).</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Нет доступа к %1: устройство принадлежит пользователю %2 и группе %3, права %4, поэтому открыть его могут только %2 и члены группы %3.</source>
        <translation>No access to %1: the device belongs to user %2 and group %3, mode %4, so only %2 and the members of group %3 may open it.</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Нет доступа к %1: устройство принадлежит пользователю %2 и группе %3, права %4, поэтому открыть его может только %2.</source>
        <translation>No access to %1: the device belongs to user %2 and group %3, mode %4, so only %2 may open it.</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Нет доступа к %1: устройство принадлежит пользователю %2 и группе %3, права %4 не позволяют открыть его ни одному пользователю.</source>
        <translation>No access to %1: the device belongs to user %2 and group %3, and its mode %4 lets no user open it.</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Нет доступа к %1: устройство принадлежит группе %2.</source>
        <translation>No access to %1: the device belongs to group %2.</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Псевдотерминал открывается только для пользователя, который его создал: запустите создавшую его программу (например, tavik-modem-sim) от имени этого пользователя.</source>
        <translation>A pseudo-terminal opens only for the user who made it: start the program that made it (tavik-modem-sim, for one) as this user.</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>Пользователю за этим компьютером обычные USB-адаптеры открывает правило udev из пакета tavik-common (%1; после установки пакета подключите адаптер заново). Другому пользователю или устройству нужно правило udev, которое дает устройству группу dialout и права 0660, и членство пользователя в группе dialout.</source>
        <translation>The udev rule of package tavik-common (%1; plug the adapter in again after installing the package) lets the user at this computer open the usual USB adapters. Another user or device needs a udev rule that gives the device group dialout and mode 0660, and the user in group dialout.</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>%1 занят другой программой.</source>
        <translation>%1 is in use by another program.</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>%1 занят программой %2.</source>
        <translation>%1 is in use by %2.</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>%1 не является последовательным портом.</source>
        <translation>%1 is not a serial port.</translation>
    </message>
    <message>
        <extracomment>src/gui/app/AppTexts.h</extracomment>
        <source>%1 не открывается: %2.</source>
        <translation>%1 cannot be opened: %2.</translation>
    </message>
    <message>
        <extracomment>src/gui/app/BackupTexts.h</extracomment>
        <source>Восстановить из резервной копии...</source>
        <translation>Restore from backup...</translation>
    </message>
    <message>
        <extracomment>src/gui/app/BackupTexts.h</extracomment>
        <source>Резервные копии профиля</source>
        <translation>Profile backups</translation>
    </message>
    <message>
        <extracomment>src/gui/app/BackupTexts.h</extracomment>
        <source>Резервные копии профиля радиомодема ID=%04X (новые сверху):</source>
        <translation>Profile backups of radio modem ID=%04X (newest first):</translation>
    </message>
    <message>
        <extracomment>src/gui/app/BackupTexts.h</extracomment>
        <source>Дата</source>
        <translation>Date</translation>
    </message>
    <message>
        <extracomment>src/gui/app/BackupTexts.h</extracomment>
        <source>Что последовало</source>
        <translation>Followed by</translation>
    </message>
    <message>
        <extracomment>src/gui/app/BackupTexts.h</extracomment>
        <source>Отличается от профиля в модеме</source>
        <translation>Differs from the profile in the modem</translation>
    </message>
    <message>
        <extracomment>src/gui/app/BackupTexts.h</extracomment>
        <source>запись профиля</source>
        <translation>profile write</translation>
    </message>
    <message>
        <extracomment>src/gui/app/BackupTexts.h</extracomment>
        <source>смена пароля</source>
        <translation>password change</translation>
    </message>
    <message>
        <extracomment>src/gui/app/BackupTexts.h</extracomment>
        <source>обновление ПО</source>
        <translation>firmware update</translation>
    </message>
    <message>
        <extracomment>src/gui/app/BackupTexts.h</extracomment>
        <source>совпадает</source>
        <translation>matches</translation>
    </message>
    <message>
        <extracomment>src/gui/app/BackupTexts.h</extracomment>
        <source>Восстановить</source>
        <translation>Restore</translation>
    </message>
    <message>
        <extracomment>src/gui/app/BackupTexts.h</extracomment>
        <source>Резервных копий профиля радиомодема ID=%04X нет.</source>
        <translation>There are no profile backups of radio modem ID=%04X.</translation>
    </message>
    <message>
        <extracomment>src/gui/app/BackupTexts.h</extracomment>
        <source>Записать в радиомодем профиль из резервной копии от %s?</source>
        <translation>Write the profile from the backup of %s to the radio modem?</translation>
    </message>
    <message>
        <extracomment>src/gui/app/BackupTexts.h</extracomment>
        <source>Резервная копия изменит параметры, от которых зависит радиосвязь:

%1

После записи связь с радиомодемом по радио может прерваться. Записать профиль?</source>
        <translation>The backup will change parameters the radio link depends on:

%1

After writing, the radio link to the radio modem may be cut. Write the profile?</translation>
    </message>
    <message>
        <extracomment>src/gui/app/BackupTexts.h</extracomment>
        <source>Резервную копию не удалось прочитать.</source>
        <translation>Could not read the backup.</translation>
    </message>
    <message>
        <extracomment>src/gui/app/BackupTexts.h</extracomment>
        <source>Профиль радиомодема не удалось сохранить в резервную копию. Изменение не выполнено.</source>
        <translation>Could not save the radio modem's profile to a backup. The change was not made.</translation>
    </message>
    <message>
        <extracomment>src/gui/app/BackupTexts.h</extracomment>
        <source>Профиль из резервной копии записан в радиомодем.</source>
        <translation>The profile from the backup has been written to the radio modem.</translation>
    </message>
    <message>
        <extracomment>src/gui/app/ProfileErrorText.cpp</extracomment>
        <source>от %s до %s</source>
        <translation>%s to %s</translation>
    </message>
    <message>
        <extracomment>src/gui/app/ProfileErrorText.cpp</extracomment>
        <source>от %s до %s или подпись</source>
        <translation>%s to %s or a label</translation>
    </message>
    <message>
        <extracomment>src/gui/app/ProfileErrorText.cpp</extracomment>
        <source>шестнадцатеричное число из %s цифр</source>
        <translation>%s hexadecimal digits</translation>
    </message>
    <message>
        <extracomment>src/gui/app/ProfileErrorText.cpp</extracomment>
        <source>%s или %s</source>
        <translation>%s or %s</translation>
    </message>
    <message>
        <extracomment>src/gui/app/ProfileErrorText.cpp</extracomment>
        <source>ожидается «Имя = значение»</source>
        <translation>expected &quot;Name = value&quot;</translation>
    </message>
    <message>
        <extracomment>src/gui/app/ProfileErrorText.cpp</extracomment>
        <source>«%s» — не ИМЯ=ЗНАЧЕНИЕ</source>
        <translation>&quot;%s&quot; is not NAME=VALUE</translation>
    </message>
    <message>
        <extracomment>src/gui/app/ProfileErrorText.cpp</extracomment>
        <source>неизвестное поле «%s»</source>
        <translation>unknown field &quot;%s&quot;</translation>
    </message>
    <message>
        <extracomment>src/gui/app/ProfileErrorText.cpp</extracomment>
        <source>%s задано дважды (впервые в строке %s)</source>
        <translation>%s is given twice (first on line %s)</translation>
    </message>
    <message>
        <extracomment>src/gui/app/ProfileErrorText.cpp</extracomment>
        <source>нет поля %s</source>
        <translation>the field %s is missing</translation>
    </message>
    <message>
        <extracomment>src/gui/app/ProfileErrorText.cpp</extracomment>
        <source>%s: «%s» — не код от 0 до %s</source>
        <translation>%s: &quot;%s&quot; is not a raw code 0 to %s</translation>
    </message>
    <message>
        <extracomment>src/gui/app/ProfileErrorText.cpp</extracomment>
        <source>%s: «%s» вне допустимых значений (ожидается %s)</source>
        <translation>%s: &quot;%s&quot; is out of range (expected %s)</translation>
    </message>
    <message>
        <extracomment>src/gui/app/ProfileErrorText.cpp</extracomment>
        <source>%s: %s кГц не входит ни в один диапазон (%s)</source>
        <translation>%s: %s kHz lies in no band (%s)</translation>
    </message>
    <message>
        <extracomment>src/gui/app/ProfileErrorText.cpp</extracomment>
        <source>%s: %s — широковещательный адрес</source>
        <translation>%s: %s is a broadcast address</translation>
    </message>
    <message>
        <extracomment>src/gui/app/ProfileErrorText.cpp</extracomment>
        <source>строка %s: %s</source>
        <translation>line %s: %s</translation>
    </message>
    <message>
        <extracomment>src/gui/link/WriteCheckTexts.h</extracomment>
        <source>Профиль не записан: поля ниже не принимаются. Исправьте их и запишите снова.

%1</source>
        <translation>The profile was not written: the fields below are not accepted. Correct them and write again.

%1</translation>
    </message>
    <message>
        <extracomment>src/gui/link/WriteCheckTexts.h</extracomment>
        <source>%1: %2 — вне допустимых пределов</source>
        <translation>%1: %2 is out of range</translation>
    </message>
    <message>
        <extracomment>src/gui/link/WriteCheckTexts.h</extracomment>
        <source>%1: %2 кГц — вне диапазонов частот (402–406, 412–427, 433–447, 450–469 МГц)</source>
        <translation>%1: %2 kHz lies in no frequency band (402–406, 412–427, 433–447, 450–469 MHz)</translation>
    </message>
    <message>
        <extracomment>src/gui/link/WriteCheckTexts.h</extracomment>
        <source>%1: %2 — широковещательный адрес</source>
        <translation>%1: %2 is a broadcast address</translation>
    </message>
    <message>
        <extracomment>src/gui/link/WriteCheckTexts.h</extracomment>
        <source>%1: %2 кГц не совпадает с рабочей частотой (WorkFreq)</source>
        <translation>%1: %2 kHz differs from the working frequency (WorkFreq)</translation>
    </message>
    <message>
        <extracomment>src/gui/link/WriteCheckTexts.h</extracomment>
        <source>Частота %1 кГц лежит в диапазоне %2–%3 МГц, а радиомодем работает в диапазоне %4–%5 МГц (%6 кГц). Сменить диапазон и записать профиль?</source>
        <translation>The frequency %1 kHz lies in the band %2–%3 MHz, but the radio modem works in the band %4–%5 MHz (%6 kHz). Change the band and write the profile?</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>Сеть...</source>
        <translation>Network...</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>Сеть</source>
        <translation>Network</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>Чьи журналы читать:</source>
        <translation>Read the journals of:</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>Этот радиомодем</source>
        <translation>This radio modem</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>Низкий уровень ниже, дБм:</source>
        <translation>Low level below, dBm:</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>Хороший уровень от, дБм:</source>
        <translation>Good level from, dBm:</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>Опросить</source>
        <translation>Survey</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>Проверить связь</source>
        <translation>Test link</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>Запросов:</source>
        <translation>Requests:</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>Станции</source>
        <translation>Stations</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>Карта</source>
        <translation>Map</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>Уровень</source>
        <translation>Level</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>Станция</source>
        <translation>Station</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>Принято</source>
        <translation>Received</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>Передано</source>
        <translation>Sent</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>Мин., дБм</source>
        <translation>Min, dBm</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>Медиана, дБм</source>
        <translation>Median, dBm</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>Макс., дБм</source>
        <translation>Max, dBm</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>Последний прием</source>
        <translation>Last heard</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>Ниже порога</source>
        <translation>Below threshold</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>Чтение журналов...</source>
        <translation>Reading the journals...</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>Остановить</source>
        <translation>Stop</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>Проверка связи...</source>
        <translation>Testing the link...</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>Журнал радиомодема %1 прочитать не удалось.</source>
        <translation>Could not read the journal of radio modem %1.</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>Опрос остановлен.</source>
        <translation>The survey was stopped.</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>Прочитано записей: %1, новых: %2, всего в истории: %3.</source>
        <translation>Records read: %1, new: %2, kept in the history: %3.</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>Выберите в списке радиомодем, связь с которым проверить.</source>
        <translation>Choose the radio modem whose link to test in the list.</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>Радиомодем %1: ответов %2 из %3, время ответа мин. %4 мс, медиана %5 мс, макс. %6 мс.</source>
        <translation>Radio modem %1: %2 answers of %3, round trip min %4 ms, median %5 ms, max %6 ms.</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>Радиомодем %1 не ответил ни на один из %2 запросов.</source>
        <translation>Radio modem %1 answered none of %2 requests.</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>Он слышит этот радиомодем: кадров %1, медиана уровня %2 дБм.</source>
        <translation>It hears this radio modem: %1 frames, median level %2 dBm.</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>В его журнале этого радиомодема нет.</source>
        <translation>This radio modem is not in its journal.</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>Выберите станцию в таблице.</source>
        <translation>Choose a station in the table.</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>этот</source>
        <translation>this</translation>
    </message>
    <message>
        <extracomment>src/gui/network/NetworkTexts.h</extracomment>
        <source>%1 мин.</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/AirTexts.h</extracomment>
        <source>Параметры эфира</source>
        <translation>Air parameters</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/AirTexts.h</extracomment>
        <source>Рабочая частота:</source>
        <translation>Operating frequency:</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/AirTexts.h</extracomment>
        <source>(%i - %i МГц)</source>
        <translation>(%i - %i MHz)</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/AirTexts.h, src/gui/service/CalibrationTexts.h</extracomment>
        <source>Выходная мощность:</source>
        <translation>Output power:</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/AirTexts.h, src/gui/pages/PortTexts.h</extracomment>
        <source>Скорость:</source>
        <translation>Speed:</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/AirTexts.h</extracomment>
        <source>Задержка включения передатчика:</source>
        <translation>Transmitter turn-on delay:</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/AirTexts.h</extracomment>
        <source>Фильтр Гаусса</source>
        <translation>Gaussian filter</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/AirTexts.h</extracomment>
        <source>Параметры кодирования</source>
        <translation>Coding parameters</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/AirTexts.h</extracomment>
        <source>Код M2:</source>
        <translation>M2 code:</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/AirTexts.h</extracomment>
        <source>Рандомизация:</source>
        <translation>Randomization:</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/AirTexts.h</extracomment>
        <source>Помехоустойчивое кодирование:</source>
        <translation>Error-correction coding:</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/AirTexts.h, src/gui/pages/ModemTexts.h</extracomment>
        <source>Перемежение</source>
        <translation>Interleaving</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/AirTexts.h</extracomment>
        <source>Анализ RSSI</source>
        <translation>RSSI analysis</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/AirTexts.h, src/gui/pages/ModemTexts.h</extracomment>
        <source>Разрешить</source>
        <translation>Enable</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/AirTexts.h</extracomment>
        <source>Рабочая частота</source>
        <translation>Operating frequency</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/AirTexts.h</extracomment>
        <source>Мощность передачи</source>
        <translation>Transmit power</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/AirTexts.h</extracomment>
        <source>Скорость по эфиру</source>
        <translation>Air speed</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/AirTexts.h</extracomment>
        <source>Число бит, передаваемые без инверсии последнего бита</source>
        <translation>Number of bits transmitted without inverting the last bit</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/AirTexts.h</extracomment>
        <source>Помехоустойчивое кодирование пользовательских данных</source>
        <translation>Error-correction coding of user data</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/AirTexts.h</extracomment>
        <source>Запрещение перемежения при помехоуйстойчивом кодировании в пользовательском пакете</source>
        <translation>Disables interleaving in error-correction coding of user packets</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/FilterTexts.h, src/gui/pages/ModemTexts.h, src/core/profile/ProfileFields.cpp</extracomment>
        <source>Фильтры</source>
        <translation>Filters</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/FilterTexts.h</extracomment>
        <source>Фильтр</source>
        <translation>Filter</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/FilterTexts.h</extracomment>
        <source>Маска</source>
        <translation>Mask</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/FilterTexts.h</extracomment>
        <source>Прием</source>
        <translation>Receive</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/FilterTexts.h</extracomment>
        <source>Ретрансляция маски 0</source>
        <translation>Mask 0 relaying</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/FilterTexts.h</extracomment>
        <source>Сбросить все</source>
        <translation>Reset all</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Адресация</source>
        <translation>Addressing</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Параметры протокола</source>
        <translation>Protocol parameters</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Длина пакета:</source>
        <translation>Packet length:</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Режим "Точка-точка"</source>
        <translation>"Point-to-point" mode</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Время ожидания подтверждения:</source>
        <translation>Acknowledgement timeout:</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Время задержки отправки подтверждения:</source>
        <translation>Acknowledgement send delay:</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Максимальное число пакетов без ожидания подтверждения:</source>
        <translation>Maximum packets without waiting for acknowledgement:</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Режим "Широковещательный"</source>
        <translation>"Broadcast" mode</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Пауза между передачей:</source>
        <translation>Pause between transmissions:</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Количество копий пакетов:</source>
        <translation>Number of packet copies:</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h, src/core/profile/ProfileFields.h</extracomment>
        <source>Ретранслятор</source>
        <translation>Repeater</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Активен</source>
        <translation>Active</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Параметры</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Номер:</source>
        <translation>Number:</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Задержка ретрансляции:</source>
        <translation>Relaying delay:</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Изменить на:</source>
        <translation>Change to:</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Конкатенация приемных данных</source>
        <translation>Concatenation of received data</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Время ожидания:</source>
        <translation>Wait time:</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>По истечению времени ожидания:</source>
        <translation>When the wait time expires:</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Авторизация</source>
        <translation>Authorization</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Установить пароль</source>
        <translation>Set password</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Изменить (удалить) пароль</source>
        <translation>Change (remove) password</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Пароль отсутствует</source>
        <translation>No password</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Пароль установлен</source>
        <translation>Password set</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Собственный адрес модема</source>
        <translation>Modem's own address</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Адрес принимающего модема</source>
        <translation>Address of the receiving modem</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Время ожидания подтверждения в 100 мс интервалах</source>
        <translation>Acknowledgement timeout in 100 ms units</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Время задержки отправки подтверждения в режиме "точка-точка"&#13;
с установлением соединения в 5 мс интервалах</source>
        <translation>Delay before sending an acknowledgement in "point-to-point" mode&#13;
with connection setup, in 5 ms units</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Время между последовательными передачами&#13;
широковещательных пакетов в 10 мс интервалах</source>
        <translation>Time between successive transmissions&#13;
of broadcast packets, in 10 ms units</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Время удержания пакета предназначенного для&#13;
ретрансляции в буфере радиомодема в 100 мс интервалах</source>
        <translation>Time a packet to be relayed is held&#13;
in the radio modem's buffer, in 100 ms units</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Число повторных передач одного и того же широковещательного пакета</source>
        <translation>Number of retransmissions of the same broadcast packet</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Номер ретранслятора для данного радиомодема.</source>
        <translation>Repeater number of this radio modem.</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Число пакетов передаваемых без ожидания подтверждения&#13;
в режиме “точка-точка” с  установлением соединения</source>
        <translation>Number of packets transmitted without waiting for acknowledgement&#13;
in "point-to-point" mode with connection setup</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Максимальный размер пакета в эфире в байтах</source>
        <translation>Maximum packet size on the air, in bytes</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Значение помехоустойчивого кода при ретрансляции информационных пакетов</source>
        <translation>Error-correcting code used when relaying data packets</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Время удержания данных в приемном буфере при конкатенации (x1 сек).&#13;
При нулевом значении, конкатенация запрещена</source>
        <translation>Time data is held in the receive buffer for concatenation (x1 s).&#13;
Zero disables concatenation</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Запрещение перемежения при помехоуйстойчивом&#13;
кодировании в ретранслируемом пакете</source>
        <translation>Disables interleaving in error-correction&#13;
coding of relayed packets</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Разрешение замены помехоустойчивого кода&#13;
при ретрансляции информационных пакетов</source>
        <translation>Allows replacing the error-correcting code&#13;
when relaying data packets</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/ModemTexts.h</extracomment>
        <source>Действие при истечении времени LinkBufferTOsec и отсутствия дополнительных признаков выдачи накопившейся информации в буфере в последовательный порт&#13;
0-Удалить данные в буфере&#13;
1-Выдать данные в последовательный порт</source>
        <translation>Action when LinkBufferTOsec expires and there is no other indication to output the data accumulated in the buffer to the serial port&#13;
0-Delete the data in the buffer&#13;
1-Output the data to the serial port</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>Четность:</source>
        <translation>Parity:</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>Слово:</source>
        <translation>Data bits:</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>Стоп бит:</source>
        <translation>Stop bits:</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>Терминатор</source>
        <translation>Terminator</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>Время разворота</source>
        <translation>Turnaround time</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>Активно</source>
        <translation>Active</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>В модем:</source>
        <translation>To modem:</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>Из модема:</source>
        <translation>From modem:</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>Размер передающего буфера:</source>
        <translation>Transmit buffer size:</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>Тайм - аут</source>
        <translation>Timeout</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>По последнему символу</source>
        <translation>By last character</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>По первому символу</source>
        <translation>By first character</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>При наличии данных на 1 пакет</source>
        <translation>When there is data for 1 packet</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>При полном заполнении буфера</source>
        <translation>When the buffer is full</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>По символу</source>
        <translation>By character</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>Символ не передается</source>
        <translation>Character not transmitted</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>Символ передается</source>
        <translation>Character transmitted</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>Параметры порта</source>
        <translation>Port parameters</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>Режим порта</source>
        <translation>Port mode</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>Условие формирования пакета для передачи в эфир</source>
        <translation>Condition for forming a packet for transmission on the air</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>Активация интерфейса RS485</source>
        <translation>Activates the RS485 interface</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>Включение терминатора в интерфейсе RS485</source>
        <translation>Switches on the terminator of the RS485 interface</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>Признак пакетного режима в сторону внешнего оборудования (DTE)</source>
        <translation>Packet mode towards the external equipment (DTE)</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>Размер передающего буфера, байт</source>
        <translation>Transmit buffer size, bytes</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>Время удержания в буфере модема пакета неполной длинны в 5 мс интервалах</source>
        <translation>Time an incomplete packet is held in the modem's buffer, in 5 ms units</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>Скорость передачи по последовательному порту</source>
        <translation>Serial port baud rate</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>Тип контрольной суммы слова, передаваемого по последовательному интерфейсу</source>
        <translation>Parity type of words transmitted over the serial interface</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>Признак включения контрольной суммы слова</source>
        <translation>Enables the word parity bit</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>Число стоп бит&#13;
2-Stop Bit (1.5-Stop Bit для 5-ти битного слова)</source>
        <translation>Number of stop bits&#13;
2-Stop Bit (1.5-Stop Bit for a 5-bit word)</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>Размер слова, бит</source>
        <translation>Word size, bits</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>Время между включением трансивера RS485 на передачу&#13;
и передачей первого информационного слова</source>
        <translation>Time between switching the RS485 transceiver to transmit&#13;
and transmitting the first data word</translation>
    </message>
    <message>
        <extracomment>src/gui/pages/PortTexts.h</extracomment>
        <source>Время между передачей последнего информационного слова и выключением трансивера RS485</source>
        <translation>Time between transmitting the last data word and switching off the RS485 transceiver</translation>
    </message>
    <message>
        <extracomment>src/gui/remote/RemoteTexts.h</extracomment>
        <source>Параметры подключения</source>
        <translation>Connection parameters</translation>
    </message>
    <message>
        <extracomment>src/gui/remote/RemoteTexts.h</extracomment>
        <source>Новое подключение</source>
        <translation>New connection</translation>
    </message>
    <message>
        <extracomment>src/gui/remote/RemoteTexts.h</extracomment>
        <source>Текущее подключение</source>
        <translation>Current connection</translation>
    </message>
    <message>
        <extracomment>src/gui/remote/RemoteTexts.h</extracomment>
        <source>Последнее подключение</source>
        <translation>Last connection</translation>
    </message>
    <message>
        <extracomment>src/gui/remote/RemoteTexts.h</extracomment>
        <source>Отсутствует</source>
        <translation>None</translation>
    </message>
    <message>
        <extracomment>src/gui/remote/RemoteTexts.h</extracomment>
        <source>Число попыток:</source>
        <translation>Number of attempts:</translation>
    </message>
    <message>
        <extracomment>src/gui/remote/RemoteTexts.h</extracomment>
        <source>Таймаут ожидания ответа:</source>
        <translation>Response timeout:</translation>
    </message>
    <message>
        <extracomment>src/gui/remote/RemoteTexts.h, src/core/profile/ProfileFields.cpp</extracomment>
        <source>Сек.</source>
        <translation>s</translation>
    </message>
    <message>
        <extracomment>src/gui/remote/RemoteTexts.h, src/gui/service/ServiceTexts.h</extracomment>
        <source>Осталось попыток:</source>
        <translation>Attempts left:</translation>
    </message>
    <message>
        <extracomment>src/gui/remote/RemoteTexts.h, src/gui/service/ServiceTexts.h</extracomment>
        <source>Статус:</source>
        <translation>Status:</translation>
    </message>
    <message>
        <extracomment>src/gui/remote/RemoteTexts.h</extracomment>
        <source>Отсутствовало</source>
        <translation>None</translation>
    </message>
    <message>
        <extracomment>src/gui/remote/RemoteTexts.h</extracomment>
        <source>Подключить</source>
        <translation>Connect</translation>
    </message>
    <message>
        <extracomment>src/gui/remote/RemoteTexts.h</extracomment>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <extracomment>src/gui/remote/RemoteTexts.h</extracomment>
        <source>Текущий ключ удаленного контроллера не совпадает с ключом в списке контроллеров. Заменить ключ в списке контроллеров?</source>
        <translation>The current key of the remote controller does not match the key in the controller list. Replace the key in the controller list?</translation>
    </message>
    <message>
        <extracomment>src/gui/remote/RemoteTexts.h</extracomment>
        <source>Передача</source>
        <translation>Transfer</translation>
    </message>
    <message>
        <extracomment>src/gui/remote/RemoteTexts.h</extracomment>
        <source>Удаленное конфигурирование</source>
        <translation>Remote configuration</translation>
    </message>
    <message>
        <extracomment>src/gui/remote/RemoteTexts.h</extracomment>
        <source>Внимание! Удаленный модем перезагрузится через 5 секунд.</source>
        <translation>Warning! The remote modem will reboot in 5 seconds.</translation>
    </message>
    <message>
        <extracomment>src/gui/remote/RemoteTexts.h, src/core/transport/TransactResult.cpp</extracomment>
        <source>Нет связи</source>
        <translation>No link</translation>
    </message>
    <message>
        <extracomment>src/gui/remote/RemoteTexts.h, src/core/transport/TransactResult.cpp</extracomment>
        <source>Ошибка пароля</source>
        <translation>Password error</translation>
    </message>
    <message>
        <extracomment>src/gui/remote/RemoteTexts.h</extracomment>
        <source>Запись изменит параметры, от которых зависит связь с удаленным радиомодемом:

%1

После записи удаленный радиомодем может перестать отвечать. Записать профиль?</source>
        <translation>Writing will change parameters that the link to the remote radio modem depends on:

%1

After writing, the remote radio modem may stop responding. Write the profile?</translation>
    </message>
    <message>
        <extracomment>src/gui/remote/RemoteTexts.h</extracomment>
        <source>Профиль записан, но считать его с удаленного радиомодема (ID=%1) после записи не удалось.</source>
        <translation>The profile was written, but it could not be read back from the remote radio modem (ID=%1) afterwards.</translation>
    </message>
    <message>
        <extracomment>src/gui/remote/RemoteTexts.h</extracomment>
        <source>Профиль, считанный с удаленного радиомодема после записи, отличается от записанного:

%1</source>
        <translation>The profile read back from the remote radio modem after writing differs from the one written:

%1</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CTestModeDlg.cpp</extracomment>
        <source>15 сек</source>
        <translation>15 s</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h, src/gui/service/ServiceTexts.h</extracomment>
        <source>Серийный номер:</source>
        <translation>Serial number:</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h, src/gui/service/ServiceTexts.h</extracomment>
        <source>Код регулировщика:</source>
        <translation>Technician code:</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h, src/gui/service/ServiceTexts.h</extracomment>
        <source>Дата:</source>
        <translation>Date:</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h, src/gui/service/ServiceTexts.h</extracomment>
        <source>Считать</source>
        <translation>Read</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>Записать</source>
        <translation>Write</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>Диапазон частот</source>
        <translation>Frequency band</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>402-406 МГц</source>
        <translation>402-406 MHz</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>412-427 МГц</source>
        <translation>412-427 MHz</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>433-447 МГц</source>
        <translation>433-447 MHz</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>450-469 МГц</source>
        <translation>450-469 MHz</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>402 - 406 МГц</source>
        <translation>402 - 406 MHz</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>412 - 427 МГц</source>
        <translation>412 - 427 MHz</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>433 - 447 МГц</source>
        <translation>433 - 447 MHz</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>450 - 469 МГц</source>
        <translation>450 - 469 MHz</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>Температура</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>Калибровка</source>
        <translation>Calibrate</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>Включить передатчик</source>
        <translation>Turn on transmitter</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>Тестовая посылка</source>
        <translation>Test pattern</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>Мощность</source>
        <translation>Power</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>0.25 Вт:</source>
        <translation>0.25 W:</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>0.50 Вт:</source>
        <translation>0.50 W:</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>1.00 Вт:</source>
        <translation>1.00 W:</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>1.50 Вт:</source>
        <translation>1.50 W:</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>2.00 Вт:</source>
        <translation>2.00 W:</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>2.50 Вт:</source>
        <translation>2.50 W:</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>3.00 Вт:</source>
        <translation>3.00 W:</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>3.50 Вт:</source>
        <translation>3.50 W:</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>Частота</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>Рабочая:</source>
        <translation>Operating:</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h, src/core/profile/ProfileFields.cpp</extracomment>
        <source>кГц</source>
        <translation>kHz</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>Смещение:</source>
        <translation>Offset:</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h, src/gui/service/ServiceTexts.h</extracomment>
        <source>Отметки о ремонте</source>
        <translation>Repair notes</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>Символ «%1» нельзя записать в модем.</source>
        <translation>The character "%1" cannot be written to the modem.</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>Текст длиннее %1 символов: в модем он не поместится и не записан.</source>
        <translation>The text is longer than %1 characters: it does not fit in the modem and was not written.</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>Тестовый режим</source>
        <translation>Test mode</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>Внимание! Настройку антенн следует начинать при выходной мощности не более 1.5 Вт, в противном случае, возможен выход радиомодема из строя.</source>
        <translation>Warning! Start antenna tuning at an output power of no more than 1.5 W, otherwise the radio modem may be damaged.</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h, src/core/profile/ProfileFields.cpp</extracomment>
        <source>Вт</source>
        <translation>W</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>Выключить передатчик</source>
        <translation>Turn off transmitter</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>%1 сек</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <extracomment>src/gui/service/CalibrationTexts.h</extracomment>
        <source>Модем не обнаружен</source>
        <translation>Modem not detected</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Обновление ПО...</source>
        <translation>Firmware update...</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Журнал работы по эфиру...</source>
        <translation>Air journal...</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Время работы:</source>
        <translation>Operating time:</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Число включений:</source>
        <translation>Number of power-ons:</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Число сбросов:</source>
        <translation>Number of resets:</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Число ошибок авторизации:</source>
        <translation>Number of authorization errors:</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Память:</source>
        <translation>Memory:</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Температура:</source>
        <translation>Temperature:</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Температурная коррекция:</source>
        <translation>Temperature compensation:</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h, src/core/transport/TransactResult.cpp</extracomment>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h, src/core/profile/ProfileFields.h</extracomment>
        <source>Нет</source>
        <translation>No</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h, src/core/profile/ProfileFields.h</extracomment>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Обновление встроенного ПО</source>
        <translation>Firmware update</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Удаленное обновление встроенного ПО</source>
        <translation>Remote firmware update</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Текущая версия ПО в радиомодеме:</source>
        <translation>Current firmware version in the radio modem:</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Текущая версия ПО в контроллере:</source>
        <translation>Current firmware version in the controller:</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Файл с ПО:</source>
        <translation>Firmware file:</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Версия ПО в файле:</source>
        <translation>Firmware version in the file:</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Неизвестно</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Выбрать</source>
        <translation>Choose</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Обновить ПО</source>
        <translation>Update firmware</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Повторить</source>
        <translation>Retry</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Идет обновление ПО. Не выключайте питание радиомодема.</source>
        <translation>Firmware update in progress. Do not switch off the radio modem's power.</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Идет обновление ПО. Не выключайте питание контроллера.</source>
        <translation>Firmware update in progress. Do not switch off the controller's power.</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Файл не найден</source>
        <translation>File not found</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Обновление ПО выполнено успешно.</source>
        <translation>Firmware update completed successfully.</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Подтверждение обновления ПО не получено, дождитесь перезагрузки контроллера.</source>
        <translation>No confirmation of the firmware update was received; wait for the controller to reboot.</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Обновление ПО остановлено на блоке %1 из %2. Нажмите «Обновить ПО», чтобы продолжить с этого блока.</source>
        <translation>The firmware update stopped at block %1 of %2. Press "Update firmware" to go on from that block.</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Образ ПО передан полностью и контроллер перезапустился, но версия ПО в файле та же, что была в контроллере: установку новой версии проверить по версии нельзя.</source>
        <translation>The whole firmware image was transferred and the controller restarted, but the file carries the version the controller already had: the installation of a new version cannot be checked by its version.</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Файл с ПО (*.prg) (*.prg);;All Files (*.*) (*)</source>
        <translation>Firmware file (*.prg) (*.prg);;All Files (*.*) (*)</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Журнал работы по эфиру</source>
        <translation>Air journal</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Считать все</source>
        <translation>Read all</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Слежение в реальном времени...</source>
        <translation>Real-time monitoring...</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Транслировать в файл</source>
        <translation>Log to file</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Журнал работы пуст</source>
        <translation>The journal is empty</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Ошибка записи данных в файл!</source>
        <translation>Error writing data to the file!</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Сохранить CSV...</source>
        <translation>Save CSV...</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Таблица CSV (*.csv) (*.csv);;All Files (*.*) (*)</source>
        <translation>CSV table (*.csv) (*.csv);;All Files (*.*) (*)</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Не удалось сохранить файл!</source>
        <translation>Could not save the file!</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Строк: %1   В журнале модема: %2</source>
        <translation>Rows: %1   In the modem's journal: %2</translation>
    </message>
    <message>
        <extracomment>src/gui/service/ServiceTexts.h</extracomment>
        <source>Строк: %1</source>
        <translation>Rows: %1</translation>
    </message>
    <message>
        <extracomment>src/core/data/Settings.h</extracomment>
        <source>Файл настроек %s не удалось прочитать (%s). Он сохранен как %s, настройки начаты заново.</source>
        <translation>Could not read the settings file %s (%s). It was saved as %s; the settings have been started afresh.</translation>
    </message>
    <message>
        <extracomment>src/core/data/Settings.h</extracomment>
        <source>Файл настроек %s не удалось прочитать (%s). Настройки этого сеанса не будут в него записаны.</source>
        <translation>Could not read the settings file %s (%s). The settings of this session will not be written to it.</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.cpp</extracomment>
        <source>байт</source>
        <translation>bytes</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.cpp</extracomment>
        <source>x 5 мс</source>
        <translation>x 5 ms</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.cpp</extracomment>
        <source>x 10 мс</source>
        <translation>x 10 ms</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.cpp</extracomment>
        <source>бод</source>
        <translation>baud</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.cpp</extracomment>
        <source>мс</source>
        <translation>ms</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.cpp</extracomment>
        <source>бит</source>
        <translation>bits</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.cpp</extracomment>
        <source>x 100 Гц</source>
        <translation>x 100 Hz</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>С установлением соединения</source>
        <translation>With connection setup</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Без установления соединения</source>
        <translation>Without connection setup</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Активен, номер 0</source>
        <translation>Active, number 0</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Активен, номер 1</source>
        <translation>Active, number 1</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Активен, номер 2</source>
        <translation>Active, number 2</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Активен, номер 3</source>
        <translation>Active, number 3</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Активен, номер 4</source>
        <translation>Active, number 4</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Активен, номер 5</source>
        <translation>Active, number 5</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Активен, номер 6</source>
        <translation>Active, number 6</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Активен, номер 7</source>
        <translation>Active, number 7</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Не активен</source>
        <translation>Inactive</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Код выключен</source>
        <translation>Code off</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Выдать на последовательный порт</source>
        <translation>Output to serial port</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Выкл</source>
        <translation>Off</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Вкл</source>
        <translation>On</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Отключено</source>
        <translation>Disabled</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Анализ RTS</source>
        <translation>RTS check</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Без анализа RTS</source>
        <translation>No RTS check</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Прием из эфира</source>
        <translation>Air reception</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Неактивный</source>
        <translation>Inactive</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>x 100 мкс</source>
        <translation>x 100 µs</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>x 1 мс</source>
        <translation>x 1 ms</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Тайм - аут, по последнему символу, при наличии данных на 1 пакет</source>
        <translation>Timeout, by last character, when there is data for 1 packet</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Тайм - аут, по последнему символу, при полном заполнении буфера</source>
        <translation>Timeout, by last character, when the buffer is full</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Тайм - аут, по первому символу, при наличии данных на 1 пакет</source>
        <translation>Timeout, by first character, when there is data for 1 packet</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Тайм - аут, по первому символу, при полном заполнении буфера</source>
        <translation>Timeout, by first character, when the buffer is full</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>По символу, символ не передается</source>
        <translation>By character, character not transmitted</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>По символу, символ передается</source>
        <translation>By character, character transmitted</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Пакетный</source>
        <translation>Packet</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Прозрачный</source>
        <translation>Transparent</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Пусто</source>
        <translation>Empty</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Базовая станция</source>
        <translation>Base station</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Расширенный прием</source>
        <translation>Extended reception</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Или</source>
        <translation>Or</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>И</source>
        <translation>And</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Игнор</source>
        <translation>Ignore</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Отправитель</source>
        <translation>Sender</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileFields.h</extracomment>
        <source>Получатель</source>
        <translation>Recipient</translation>
    </message>
    <message>
        <extracomment>src/core/profile/ProfileText.cpp</extracomment>
        <source>Прочие биты</source>
        <translation>Other bits</translation>
    </message>
    <message>
        <extracomment>src/core/service/StatisticsTexts.h</extracomment>
        <source>%lluч. %lluм.</source>
        <translation>%lluh %llum</translation>
    </message>
    <message>
        <extracomment>src/core/transport/SerialTexts.h</extracomment>
        <source>Выбранный COM-порт не найден или занят.</source>
        <translation>The selected COM port was not found or is busy.</translation>
    </message>
    <message>
        <extracomment>src/core/transport/SerialTexts.h</extracomment>
        <source>Радиомодем не отвечает.</source>
        <translation>The radio modem is not responding.</translation>
    </message>
    <message>
        <extracomment>src/core/transport/SerialTexts.h</extracomment>
        <source>Дальнейшая работа с радиомодемом невозможна!</source>
        <translation>The radio modem cannot be used any further!</translation>
    </message>
    <message>
        <extracomment>src/core/transport/SerialTexts.h</extracomment>
        <source>Неверный пароль</source>
        <translation>Wrong password</translation>
    </message>
    <message>
        <extracomment>src/core/transport/SerialTexts.h</extracomment>
        <source>Нет связи с контроллером.</source>
        <translation>No link to the controller.</translation>
    </message>
    <message>
        <extracomment>src/core/transport/SerialTexts.h</extracomment>
        <source>Радиомодем занят. Поробуйте повторить попытку позже.</source>
        <translation>The radio modem is busy. Please try again later.</translation>
    </message>
    <message>
        <extracomment>src/core/transport/SerialTexts.h</extracomment>
        <source>Радиомодем занят. Поробуйте повторить попытку позже. Он ведёт сеанс с радиомодемом %s; сеанс закончится не позже чем через %s с.</source>
        <translation>The radio modem is busy. Please try again later. It is in a session with radio modem %s; the session ends within %s s at the latest.</translation>
    </message>
    <message>
        <extracomment>src/core/transport/SerialTexts.h</extracomment>
        <source>ID удаленного радиомодема не может быть широковещательным!</source>
        <translation>The remote radio modem's ID cannot be a broadcast ID!</translation>
    </message>
    <message>
        <extracomment>src/core/transport/SerialTexts.h</extracomment>
        <source>Радиомодем с ID=%s уже подключен локально!</source>
        <translation>Radio modem ID=%s is already connected locally!</translation>
    </message>
    <message>
        <extracomment>src/core/transport/SerialTexts.h</extracomment>
        <source>Ошибка подключения</source>
        <translation>Connection error</translation>
    </message>
    <message>
        <extracomment>src/core/transport/SerialTexts.h</extracomment>
        <source>Символ «%s» нельзя использовать в пароле. Допустимы буквы русского и латинского алфавита, цифры и знаки.</source>
        <translation>The character "%s" cannot be used in a password. Allowed are Russian and Latin letters, digits and symbols.</translation>
    </message>
    <message>
        <extracomment>src/core/transport/TransactResult.cpp</extracomment>
        <source>Подключение...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <extracomment>src/core/transport/TransactResult.cpp</extracomment>
        <source>Передача...</source>
        <translation>Transferring...</translation>
    </message>
</context>
</TS>
