// Metalweight's window: pick a material and a shape, type the dimensions or pick a section
// from the table, and read the theoretical weight per metre (per square metre for plate); an
// optional length or area gives the total. The result can be copied to the clipboard.
#pragma once

#include <QWidget>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace metalweight::app {

inline constexpr const char* kWindowTitle = "金属材料单重计算";

class WeightWindow : public QWidget {
  public:
    explicit WeightWindow(QWidget* parent = nullptr);

    // The controls, for the tests.
    QComboBox* material_box() const { return material_; }
    QComboBox* shape_box() const { return shape_; }
    QComboBox* section_box() const { return section_; }
    QLineEdit* dimension_edit(int index) const { return dimensions_[index]; }
    QLineEdit* quantity_edit() const { return quantity_; }
    QLabel* weight_label() const { return weight_; }
    QLabel* total_label() const { return total_; }
    QLabel* formula_label() const { return formula_; }
    QLabel* status_label() const { return status_; }
    QPushButton* copy_button() const { return copy_; }

    // The text the copy button puts on the clipboard: the weight, or nothing.
    QString result_text() const { return result_; }
    void copy_result();

  private:
    void build();
    void shape_changed();
    void recompute();
    void show_problem(const QString& problem);

    QComboBox* material_ = nullptr;
    QComboBox* shape_ = nullptr;
    QComboBox* section_ = nullptr;
    QLabel* section_label_ = nullptr;
    QLabel* section_size_ = nullptr;
    std::array<QLabel*, 2> dimension_labels_{};
    std::array<QLineEdit*, 2> dimensions_{};
    QLabel* quantity_label_ = nullptr;
    QLineEdit* quantity_ = nullptr;
    QLabel* weight_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* formula_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* copy_ = nullptr;
    QString result_;
};

}  // namespace metalweight::app
