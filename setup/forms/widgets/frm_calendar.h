#pragma once
// The date picker. It opens at the date it is given (today when that is
// not valid) and, once closed, hands back the chosen date (nullopt after
// Cancel).

#include <QDate>
#include <QDialog>

#include <optional>

class QCalendarWidget;
class QPushButton;

namespace workspace {
struct LanguageState;
}

namespace forms {

class frmCALENDAR : public QDialog {
 public:
  // Opened at `start` (`today` when it is not valid), its texts in `language`.
  frmCALENDAR(QWidget* parent, const workspace::LanguageState& language, const QDate& start, const QDate& today);

  // The date of OK; nullopt until OK.
  const std::optional<QDate>& date() const { return date_; }

  void cmdTODAY_Click();
  void cmdOK_Click();
  void cmdCANCEL_Click();
  void reject() override;  // Escape and the close box act as Cancel

  QCalendarWidget* Calendar1 = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCANCEL = nullptr;
  QPushButton* cmdTODAY = nullptr;

 private:
  void Form_Load(const workspace::LanguageState& language, const QDate& start);

  QDate today_;
  std::optional<QDate> date_;
};

}  // namespace forms
