/*
 * Holds the Russian texts of the network window, passed through T() where they are used. The %n
 * markers in the format strings are filled by QString::arg in the order the notes above them give.
 * kNetworkItem is the menu caption given to WindowHost::AddCommand, and the rest label the
 * window's fields, tabs, columns and status messages.
 */
#pragma once
// The texts of the network window: who hears whom, how well, and the link test.

namespace tavik::gui::network_text {

// Caption of the service menu item that NetworkCommands registers; the window itself opens with
// kCaption.
inline constexpr char kNetworkItem[] = "Сеть...";
inline constexpr char kCaption[] = "Сеть";
inline constexpr char kObservers[] = "Чьи журналы читать:";
inline constexpr char kThisModem[] = "Этот радиомодем";
inline constexpr char kLowLevel[] = "Низкий уровень ниже, дБм:";
inline constexpr char kGoodLevel[] = "Хороший уровень от, дБм:";
inline constexpr char kSurvey[] = "Опросить";
inline constexpr char kLinkTest[] = "Проверить связь";
inline constexpr char kRequests[] = "Запросов:";
inline constexpr char kClose[] = "Закрыть";
inline constexpr char kStationsTab[] = "Станции";
inline constexpr char kMapTab[] = "Карта";
inline constexpr char kChartTab[] = "Уровень";
inline constexpr char kStation[] = "Станция";
inline constexpr char kName[] = "Имя";
inline constexpr char kReceived[] = "Принято";
inline constexpr char kSent[] = "Передано";
// Column heading of the Att value; it stays in Latin letters.
inline constexpr char kAtt[] = "Att";
inline constexpr char kLevelMin[] = "Мин., дБм";
inline constexpr char kLevelMedian[] = "Медиана, дБм";
inline constexpr char kLevelMax[] = "Макс., дБм";
inline constexpr char kLastHeard[] = "Последний прием";
// Text shown for a level that ClassOf rates Low, that is, below the "Низкий уровень ниже"
// threshold.
inline constexpr char kLow[] = "Ниже порога";
inline constexpr char kSurveying[] = "Чтение журналов...";
inline constexpr char kStop[] = "Остановить";
inline constexpr char kTesting[] = "Проверка связи...";
// %1: the modem's ID.
inline constexpr char kReadFailedFormat[] = "Журнал радиомодема %1 прочитать не удалось.";
// Plain status line with no arguments, shown when the operator stops a survey before it ends.
inline constexpr char kSurveyStopped[] = "Опрос остановлен.";
// %1: records read, %2: of them new, %3: records kept.
inline constexpr char kSurveyDoneFormat[] = "Прочитано записей: %1, новых: %2, всего в истории: %3.";
// Shown instead of running the link test when no modem is selected in the list.
inline constexpr char kNoTarget[] = "Выберите в списке радиомодем, связь с которым проверить.";
// %1 ID, %2 answers, %3 requests, %4 min, %5 median, %6 max round trip (ms).
inline constexpr char kLinkTestFormat[] =
    "Радиомодем %1: ответов %2 из %3, время ответа мин. %4 мс, медиана %5 мс, макс. %6 мс.";
// %1 ID, %2 requests.
inline constexpr char kLinkTestNoneFormat[] = "Радиомодем %1 не ответил ни на один из %2 запросов.";
// %1 frames, %2 median level.
inline constexpr char kRemoteViewFormat[] = "Он слышит этот радиомодем: кадров %1, медиана уровня %2 дБм.";
// Counterpart of kRemoteViewFormat for a station whose log holds no frames from this modem.
inline constexpr char kRemoteViewNone[] = "В его журнале этого радиомодема нет.";
// CLevelChart::paintEvent draws this centred when it has no points and an empty title.
inline constexpr char kChartHint[] = "Выберите станцию в таблице.";
// CNetworkMap appends this in parentheses to the local modem's label, but only when the address
// book gives it no name.
inline constexpr char kThisModemMark[] = "этот";
// %1: minutes of the span shown.
inline constexpr char kMinutesFormat[] = "%1 мин.";

}  // namespace tavik::gui::network_text
