// The Metalweight window. Every change of a box recomputes at once; nothing is computed in
// the widgets themselves beyond reading them: the weights come from metalweight/core.
#include "metalweight/app/weight_window.hpp"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

#include "metalweight/core/unit_weight.hpp"

namespace metalweight::app {

namespace {

// A typed number: the whole text, "." as the decimal point; a Chinese full stop is accepted as
// the point too, since estimators type with a Chinese input method on.
std::optional<double> ReadNumber(QString text) {
    text = text.trimmed().replace(QStringLiteral("。"), QStringLiteral("."));
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok) return std::nullopt;
    return value;
}

QString Q(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

Shape ShapeAt(const QComboBox* box) { return static_cast<Shape>(box->currentData().toInt()); }

}  // namespace

WeightWindow::WeightWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QString::fromUtf8(kWindowTitle));
    build();
    shape_changed();
}

void WeightWindow::build() {
    auto* form = new QFormLayout;
    material_ = new QComboBox;
    for (const Material& m : Materials()) {
        material_->addItem(Q(m.name) + QStringLiteral("  (%1 g/cm³)").arg(m.density), m.density);
    }
    form->addRow(QStringLiteral("材料:"), material_);
    shape_ = new QComboBox;
    for (const ShapeInfo& s : Shapes()) shape_->addItem(Q(s.name), static_cast<int>(s.shape));
    form->addRow(QStringLiteral("类型:"), shape_);
    section_ = new QComboBox;
    section_->setMaxVisibleItems(20);
    section_label_ = new QLabel(QStringLiteral("规格:"));
    form->addRow(section_label_, section_);
    section_size_ = new QLabel;
    form->addRow(QString(), section_size_);
    for (std::size_t i = 0; i < dimensions_.size(); ++i) {
        dimension_labels_[i] = new QLabel;
        dimensions_[i] = new QLineEdit;
        form->addRow(dimension_labels_[i], dimensions_[i]);
        connect(dimensions_[i], &QLineEdit::textChanged, this, &WeightWindow::recompute);
    }
    quantity_label_ = new QLabel;
    quantity_ = new QLineEdit;
    quantity_->setPlaceholderText(QStringLiteral("可不填"));
    form->addRow(quantity_label_, quantity_);

    weight_ = new QLabel;
    QFont big = weight_->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    weight_->setFont(big);
    weight_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    total_ = new QLabel;
    formula_ = new QLabel;
    status_ = new QLabel;
    copy_ = new QPushButton(QStringLiteral("复制结果"));
    copy_->setToolTip(QStringLiteral("把单重复制到剪贴板，可粘贴到计算式中"));

    auto* result_row = new QHBoxLayout;
    result_row->addWidget(new QLabel(QStringLiteral("理论重量:")));
    result_row->addWidget(weight_, 1);
    result_row->addWidget(copy_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(result_row);
    layout->addWidget(total_);
    layout->addWidget(formula_);
    layout->addWidget(status_);
    layout->addStretch();

    connect(material_, &QComboBox::currentIndexChanged, this, &WeightWindow::recompute);
    connect(shape_, &QComboBox::currentIndexChanged, this, &WeightWindow::shape_changed);
    connect(section_, &QComboBox::currentIndexChanged, this, &WeightWindow::recompute);
    connect(quantity_, &QLineEdit::textChanged, this, &WeightWindow::recompute);
    connect(copy_, &QPushButton::clicked, this, &WeightWindow::copy_result);
}

void WeightWindow::shape_changed() {
    const ShapeInfo& info = InfoOf(ShapeAt(shape_));
    material_->setEnabled(!info.steel_only);
    if (info.steel_only) material_->setCurrentIndex(0);  // steel
    {
        QSignalBlocker quiet(section_);
        section_->clear();
        if (info.table) {
            for (const Section& s : Sections(*info.table)) section_->addItem(Q(s.designation));
        }
    }
    section_->setVisible(info.table.has_value());
    section_label_->setVisible(info.table.has_value());
    section_size_->setVisible(info.table.has_value());
    for (std::size_t i = 0; i < dimensions_.size(); ++i) {
        const bool used = i < info.dimensions.size();
        dimension_labels_[i]->setVisible(used);
        dimensions_[i]->setVisible(used);
        if (used) dimension_labels_[i]->setText(Q(info.dimensions[i]) + QStringLiteral(" (mm):"));
    }
    quantity_label_->setText(info.unit == "kg/m²" ? QStringLiteral("面积 (m²):")
                                                  : QStringLiteral("长度 (m):"));
    formula_->setText(QStringLiteral("计算依据: ") + Q(info.formula));
    recompute();
}

void WeightWindow::show_problem(const QString& problem) {
    result_.clear();
    weight_->setText(QStringLiteral("—"));
    total_->clear();
    status_->setText(problem);
    copy_->setEnabled(false);
}

void WeightWindow::recompute() {
    const ShapeInfo& info = InfoOf(ShapeAt(shape_));
    WeightResult result;
    if (info.table) {
        const std::string designation = section_->currentText().toStdString();
        result = TableWeight(info.shape, designation);
        if (const Section* s = FindSection(*info.table, designation))
            section_size_->setText(Q(DimensionText(*info.table, *s)));
    } else {
        std::vector<double> values;
        for (std::size_t i = 0; i < info.dimensions.size(); ++i) {
            const QString text = dimensions_[i]->text();
            if (text.trimmed().isEmpty()) return show_problem(QStringLiteral("请输入尺寸"));
            std::optional<double> value = ReadNumber(text);
            if (!value) {
                return show_problem(Q(info.dimensions[i]) + QStringLiteral(" 须为数字"));
            }
            values.push_back(*value);
        }
        result = DimensionWeight(info.shape, values, material_->currentData().toDouble());
    }
    if (!result.weight) return show_problem(Q(result.problem));

    result_ = Q(FormatWeight(*result.weight));
    weight_->setText(result_ + QStringLiteral(" ") + Q(info.unit));
    copy_->setEnabled(true);
    status_->clear();
    total_->clear();
    if (!quantity_->text().trimmed().isEmpty()) {
        std::optional<double> quantity = ReadNumber(quantity_->text());
        if (!quantity) {
            total_->setText(QStringLiteral("长度或面积须为数字"));
        } else {
            total_->setText(QStringLiteral("总重: ") + Q(FormatWeight(*result.weight * *quantity)) +
                            QStringLiteral(" kg"));
        }
    }
}

void WeightWindow::copy_result() {
    if (result_.isEmpty()) return;
    QApplication::clipboard()->setText(result_);
    status_->setText(QStringLiteral("已复制到剪贴板: ") + result_);
}

}  // namespace metalweight::app
