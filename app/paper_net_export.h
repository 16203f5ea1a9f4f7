// File > Export > Paper Net: the dialog for the sphere's diameter and the paper, kept in the
// user's settings.
#pragma once

#include <QDialog>

#include "io/net_export.h"

class QComboBox;
class QDoubleSpinBox;

namespace orvalis {

// The file dialog's filters for a paper net and the suffix of the first.
inline constexpr char kPaperNetFilter[] =
    "PDF documents (*.pdf);;SVG pictures, one file a page (*.svg);;All Files (*)";
inline constexpr char kPaperNetSuffix[] = "pdf";

// The options of the latest paper net: the export options' diameter (one setting for every
// export with a real size) and the paper last chosen, A4 at first; and storing them.
PaperNetOptions StoredPaperNetOptions();
void StorePaperNetOptions(const PaperNetOptions& options);

// "Export Paper Net": the sphere's diameter in millimetres and the paper size.
class PaperNetDialog : public QDialog {
  Q_OBJECT

 public:
  PaperNetDialog(const PaperNetOptions& options, QWidget* parent = nullptr);

  PaperNetOptions Chosen() const;

  QDoubleSpinBox* diameterBox = nullptr;
  QComboBox* paperBox = nullptr;
};

}  // namespace orvalis
