// The export options (the model's size) and the tile kit's sizes: kept in the user's
// settings, and the dialogs that ask for them.
#pragma once

#include <QDialog>

#include "io/export_formats.h"
#include "make/tile_kit.h"

class QCheckBox;
class QDoubleSpinBox;

namespace orvalis {

// The sizes as last chosen, or the defaults. The sphere's diameter is one setting for the 3-D
// exports and the tile kit alike; a stored value that is no size gives the default.
ExportOptions StoredExportOptions();
void StoreExportOptions(const ExportOptions& options);
TileKitOptions StoredKitOptions();
void StoreKitOptions(const TileKitOptions& options);

// File > Export > Export Options...: the sphere's diameter in millimetres.
class ExportOptionsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ExportOptionsDialog(const ExportOptions& options, QWidget* parent = nullptr);
  ExportOptions Chosen() const;

  QDoubleSpinBox* diameterBox = nullptr;
};

// File > Export > Tile Kit...: the diameter, the tiles' thickness and clearance, and the
// magnet pockets. OK refuses, in a message, sizes that make no kit (CheckTileKitOptions).
class TileKitDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TileKitDialog(const TileKitOptions& options, QWidget* parent = nullptr);
  TileKitOptions Chosen() const;
  void accept() override;

  QDoubleSpinBox* diameterBox = nullptr;
  QDoubleSpinBox* thicknessBox = nullptr;
  QDoubleSpinBox* clearanceBox = nullptr;
  QCheckBox* magnetBox = nullptr;
  QDoubleSpinBox* magnetDiameterBox = nullptr;
  QDoubleSpinBox* magnetDepthBox = nullptr;
};

}  // namespace orvalis
