#pragma once
// Every message box of the program goes through here: the title is the application title,
// and tests can answer boxes from a script instead of showing them.

#include <QString>
#include <functional>

class QWidget;

enum class MsgIcon { None, Information, Warning, Exclamation, Question, Critical };
// YesNoDefaultNo: "Ya" and "Tidak", "Tidak" the default (Enter, Esc and a held key answer "Tidak").
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoDefaultNo };

struct MessageRecord {
  MsgIcon icon = MsgIcon::None;
  MsgButtons buttons = MsgButtons::Ok;
  QString title;
  QString text;
};

class Messages {
public:
  static QString appTitle();  // "OLVENIX"

  static void information(const QString& text, QWidget* parent = nullptr);
  static void warning(const QString& text, QWidget* parent = nullptr);
  static void exclamation(const QString& text, QWidget* parent = nullptr);
  static void critical(const QString& text, QWidget* parent = nullptr, const QString& title = {});
  static void plain(const QString& text, QWidget* parent = nullptr);  // no icon
  // true for OK / Yes
  static bool question(const QString& text, MsgButtons buttons = MsgButtons::YesNo, QWidget* parent = nullptr,
                       const QString& title = {});
  // The standard warning for a failed statement: "Terjadi kesalahan database:" + server text.
  // The program's own texts of a busy or short server (lockWaitText(), workTableFullText(),
  // unreadableTriggerText(), DbRetry.h) are shown alone, as a message of their own.
  static void dbError(const QString& serverText, QWidget* parent = nullptr);

  // The text as a box shows it: a carriage return with its line feed ("\r\n", as some
  // messages are written) is one line break. Scripts and tests see the text as written.
  static QString displayText(const QString& text);

  // Test hook: every box is handed to the handler instead of being shown; its return value
  // answers a question (true = OK/Yes).
  using Handler = std::function<bool(const MessageRecord&)>;
  static void setHandler(Handler h);
  static void clearHandler();

private:
  static bool show(MessageRecord rec, QWidget* parent);
};
