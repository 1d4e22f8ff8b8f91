#include "engine/reflect/type_registry.h"
#include "engine/runtime/engine_types.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace dovra {

void RegisterUiTypes(TypeRegistry& reg) {
  reg.Add<Text>("Text").Field("text", &Text::text).Field("color", &Text::color).Field("fontSize", &Text::fontSize);
  reg.Add<Image>("Image")
      .Field("fillAmount", &Image::fillAmount)
      .Field("color", &Image::color)
      .Field("sprite", &Image::sprite)
      .Field("raycastTarget", &Image::raycastTarget);
  reg.Add<Button>("Button").Field("interactable", &Button::interactable).Field("onClick", &Button::onClick);
  reg.Add<Slider>("Slider")
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("value", &Slider::value);
}

}  // namespace dovra
