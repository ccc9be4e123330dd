/*
 * Asks for the index at which to start renumbering volumes. A ResequenceRule decides the prompt,
 * the initial text, which typed text is kept, whether OK is enabled and the resulting number. Each
 * edit goes through the rule and may be rewritten at once. Execute returns the number taken at OK,
 * or nothing when cancelled.
 */
#include "dialogs/ui/TResequenceDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <string>

#include "platform/ui/QtText.h"

namespace sonarium {

TResequenceDlg::TResequenceDlg(QWidget* parent)
    : QDialog(parent),
      startIndex_(rule_.Minimum()),
      prompt_(new QLabel(this)),
      edit_(new QLineEdit(this)),
      ok_(new QPushButton("OK", this)),
      cancel_(new QPushButton("Cancel", this)) {
  setObjectName("TResequenceDlg");
  setWindowTitle("Re-index Volumes");
  auto* text = new QLabel("This will resequence the index numbers for all volumes listed.", this);
  prompt_->setObjectName("lgdStartIndex");
  prompt_->setBuddy(edit_);
  edit_->setObjectName("ebStartIndex");
  edit_->setMaxLength(static_cast<int>(ResequenceRule::kMaxChars));
  ok_->setObjectName("btnOK");
  ok_->setDefault(true);
  cancel_->setObjectName("btnCancel");

  auto* entry = new QHBoxLayout;
  entry->addWidget(prompt_);
  entry->addWidget(edit_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addLayout(entry);
  layout->addLayout(buttons);
  // The dialog is fixed at its layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // textChanged also fires on the setText inside StartEdited; that second call finds the text
  // already kept and changes nothing.
  connect(edit_, &QLineEdit::textChanged, this, &TResequenceDlg::StartEdited);
  connect(ok_, &QPushButton::clicked, this, &TResequenceDlg::OkClicked);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
          [this] { emit helpRequested(kHelpTopic); });
}

std::optional<uint32_t> TResequenceDlg::Execute() {
  if (exec() != QDialog::Accepted) return std::nullopt;
  return startIndex_;
}

void TResequenceDlg::showEvent(QShowEvent* event) {
  // Prompt and text are reset at every showing, so a previous entry is not kept.
  prompt_->setText(ToQString(rule_.Prompt()));
  edit_->setText(ToQString(rule_.InitialText()));
  edit_->selectAll();
  edit_->setFocus();
  QDialog::showEvent(event);
}

void TResequenceDlg::StartEdited() {
  // The kept text is ASCII digits, so a caret within it counts the same in UTF-16 units.
  const BoxText kept =
      rule_.Edited(ToUtf8(edit_->text()), static_cast<size_t>(edit_->cursorPosition()));
  if (ToQString(kept.text) != edit_->text()) {
    edit_->setText(ToQString(kept.text));  // changes again, to a text that stays
    edit_->setCursorPosition(static_cast<int>(kept.caret));
  }
  ok_->setEnabled(rule_.Accepts(kept.text));
}

void TResequenceDlg::OkClicked() {
  // The rule is checked again before anything is stored.
  if (!rule_.Accepts(ToUtf8(edit_->text()))) return;
  // startIndex_ changes only on an accepted OK; Execute returns it.
  startIndex_ = ResequenceRule::Value(ToUtf8(edit_->text()));
  accept();
}

}  // namespace sonarium
