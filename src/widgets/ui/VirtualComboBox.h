#pragma once
// A combo box whose list is a string pool, shown without copying it: a line edit with a drop-down
// list whose rows read their texts from the pool by position when painted. Typed text is never
// touched by changes of the pool, open list or not. Typing aids: completion from the pool while
// typing (data-entry dialogs), the pool's spelling on leaving the box, and the typed-prefix rule
// and "·any·" placeholder of the filter fields.
#include <QString>
#include <QWidget>

#include <string>

class QAbstractItemView;
class QFontMetrics;
class QKeyEvent;
class QLineEdit;
class QStyleOptionComboBox;

namespace sonarium {

class ComboPool;
class PoolListModel;
class VirtualComboPopup;

class VirtualComboBox : public QWidget {
  Q_OBJECT

 public:
  enum class Typing {
    Plain,          // keys go to the box as typed
    Completion,     // completion from the pool while typing (data-entry dialogs)
    FilterPattern,  // a typed character is followed by "=", so it selects entries beginning with it
  };

  explicit VirtualComboBox(QWidget* parent = nullptr);
  ~VirtualComboBox() override;

  // The pool shown; a null pool keeps the current one. The pool is not owned and must outlive the
  // box (or be replaced first). Without a pool the box is a plain line edit with no list.
  void SetStringList(const ComboPool* pool);
  const ComboPool* GetStringList() const;

  void setTyping(Typing typing);
  Typing typing() const { return typing_; }
  // On leaving the box, a text equal to a pool entry apart from letter case takes its spelling.
  void setMatchPoolSpellingOnLeave(bool on) { matchSpellingOnLeave_ = on; }

  QString text() const;
  // Sets the text as the program does: userEdited is not raised.
  void setText(const QString& text);
  QLineEdit* lineEdit() const { return edit_; }

  // Height of one row of the list; never less than the font needs.
  int itemHeight() const;
  void setItemHeight(int height);

  bool isPopupVisible() const;
  QAbstractItemView* view() const;
  PoolListModel* model() const { return model_; }

  // The prefix search of the list (any letter case): the first matching row at or after start,
  // -1 when start lies beyond the matches. And the row of an equal entry, -1 when none.
  long findPrefix(long start, const QString& text) const;
  long findExact(const QString& text) const;
  // The width of the widest pool text plus 32 pixels; 0 without a pool or texts.
  int WidestPoolText(const QFontMetrics& metrics) const;
  // The width the box asks its layout for (0: the style's usual width). The minimum stays.
  void setPreferredWidth(int width);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 public slots:
  void showPopup();
  void hidePopup();
  // The pool gained or lost entries: the list's row count follows it. Typed text stays as it is.
  void PoolChanged();

 signals:
  // The user changed the text: typing, a choice in the list, Escape back to the text the list
  // opened with, or the pool's spelling taken on leaving.
  void userEdited(const QString& text);
  // Any change of the text, the program's own included.
  void textChanged(const QString& text);
  void returnPressed();
  void focusEntered();
  void focusLeft();
  void popupShown();
  void popupHidden();
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class VirtualComboPopup;

  void initStyleOption(QStyleOptionComboBox* option) const;
  // The size of an editable combo box of the style showing about twelve characters.
  QSize StyleSize() const;
  bool ArrowAt(const QPoint& position) const;
  void LayoutEdit();
  void UpdateTextColour();

  bool EditKeyPress(QKeyEvent* key);
  bool CompleteKey(QKeyEvent* key);
  bool TypeFilterKey(QKeyEvent* key);
  void FocusEntered();
  void FocusLeft();

  // The list: positioning, keys while it is open, choices.
  std::string PositionText() const;
  void FixTopIndex();
  void ScrollToTypedPrefix();
  bool PopupKeyPress(QKeyEvent* key);
  void ChooseRow(int row);
  void PopupClosed();
  void EmitUserEdited();

  QLineEdit* edit_;
  PoolListModel* model_;
  VirtualComboPopup* popup_ = nullptr;
  Typing typing_ = Typing::Plain;
  bool matchSpellingOnLeave_ = false;
  int itemHeight_ = 0;
  int preferredWidth_ = 0;
  QString dropText_;
};

}  // namespace sonarium
