// The 256-colour image-target routines (image kind 2): the linear driver's
// chunky routines run on ImageTarget, in the sixteen ImageOps slots of the kind
// and the three sprite slots.
#include "drivers/image256.h"

#include "drivers/chunky.h"
#include "drivers/raster.h"

namespace tube {

namespace image256 {

// OutChars, PutBitmap and CopyRect are not the kind's: they stay as they were.
void Install(ImageOpsTable& ops) {
  ops.Bar = chunky::Bar<ImageTarget>;
  ops.ShadedTriangle = chunky::ShadedTriangle<ImageTarget>;
  ops.FlatTriangle = chunky::FlatTriangle<ImageTarget>;
  ops.Line = chunky::Line<ImageTarget>;
  ops.HLine = chunky::HLine<ImageTarget>;
  ops.VLine = chunky::VLine<ImageTarget>;
  ops.Clear = chunky::Clear<ImageTarget>;
  ops.PutPixel = chunky::PutPixel<ImageTarget>;
  ops.GetPixel = chunky::GetPixel<ImageTarget>;
  ops.OutText = chunky::OutText<ImageTarget>;
  ops.DrawGlyph = chunky::DrawGlyph<ImageTarget>;
  ops.PutImage = chunky::PutImage<ImageTarget>;
  ops.GetImage = chunky::GetImage<ImageTarget>;
  ops.SetRunPos = chunky::SetRunPos<ImageTarget>;
  ops.WriteRun = chunky::WriteRun<ImageTarget>;
  ops.ReadNext = chunky::ReadNext<ImageTarget>;
  ops.PutTransparent = raster::PutAtOwnSize<chunky::PutStretched<ImageTarget>>;
  ops.PutStretched = chunky::PutStretched<ImageTarget>;
  ops.GrabImage = chunky::GrabImage<ImageTarget>;
}

}  // namespace image256

}  // namespace tube
