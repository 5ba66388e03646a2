/*
 * The material readers pass to the shared JsonField helpers. Integer adds one check of its own:
 * before the number is converted, it refuses a boolean unless the caller allows one.
 */
#include "render/material/MaterialJson.h"

#include "app/JsonField.h"

namespace Corvantis::Material {

int MaterialJson::Integer(const nlohmann::json& object, const char* key, bool acceptBool)
{
    const nlohmann::json& value = object.at(key);
    if (value.is_boolean() && !acceptBool)
        JsonField::WrongType(value, key, "number");
    return JsonField::Number<int>(value, key);
}

float MaterialJson::Float(const nlohmann::json& object, const char* key)
{
    return JsonField::Member<float>(object, key);
}

std::string MaterialJson::Text(const nlohmann::json& object, const char* key) { return JsonField::Text(object, key); }

} // namespace Corvantis::Material
