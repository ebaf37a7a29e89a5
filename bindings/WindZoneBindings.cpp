// Native bodies of the wind zone's internal calls ("VuzerAroved.WindZone::") over the engine's
// WindZone (Runtime/Terrain). A null or destroyed zone raises NullReferenceException with an empty
// message and nothing else happens. Values are stored as given. Main thread.

#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"
#include "Runtime/Terrain/Wind.h"

namespace
{
// Gives scripts a getter and setter for the zone's mode and for five float settings. Mode has a
// handwritten pair, a macro generates the float pairs, and a second macro lists them all by script
// name in one table. A file-scope object receives the function that registers each table row with
// the runtime.
typedef ReadOnlyScriptingObjectOfType<WindZone> ScriptWindZone;
}

int WindZone_Get_Custom_PropMode(ScriptWindZone self)
{
    const WindZone* zone = self.GetReference();
    // Control still reaches this line for a null zone, so 0 is only a filler return value beside
    // the raised exception.
    return zone != nullptr ? (int)zone->GetMode() : 0;
}

void WindZone_Set_Custom_PropMode(ScriptWindZone self, int mode)
{
    if (WindZone* zone = self.GetReference())
        zone->SetMode((WindZone::WindZoneMode)mode);
}

// The argument is pasted into four names: Radius defines WindZone_Get_Custom_PropRadius and
// WindZone_Set_Custom_PropRadius, which call GetRadius and SetRadius, so the zone must have both.
#define DERUD_WIND_FIELD(Name)                                        \
    float WindZone_Get_Custom_Prop##Name(ScriptWindZone self)         \
    {                                                                 \
        const WindZone* zone = self.GetReference();                   \
        return zone != nullptr ? zone->Get##Name() : 0.0f;            \
    }                                                                 \
    void WindZone_Set_Custom_Prop##Name(ScriptWindZone self, float v) \
    {                                                                 \
        if (WindZone* zone = self.GetReference())                     \
            zone->Set##Name(v);                                       \
    }

DERUD_WIND_FIELD(Radius)
DERUD_WIND_FIELD(WindMain)
DERUD_WIND_FIELD(WindTurbulence)
DERUD_WIND_FIELD(WindPulseMagnitude)
DERUD_WIND_FIELD(WindPulseFrequency)
#undef DERUD_WIND_FIELD

namespace
{
struct WindZoneCall
{
    const char* name;
    const void* function;
};

// Expands to two rows; "windMain", WindMain pairs "VuzerAroved.WindZone::get_windMain" with
// &WindZone_Get_Custom_PropWindMain, then likewise the setter. The cast drops the signature, so
// the compiler cannot check it against the script's declaration.
#define DERUD_WIND_PROPERTY(name, Name) \
    {"VuzerAroved.WindZone::get_" name, (const void*)&WindZone_Get_Custom_Prop##Name}, \
    {"VuzerAroved.WindZone::set_" name, (const void*)&WindZone_Set_Custom_Prop##Name}

// Six entries make twelve rows. A new float setting needs a line here and a DERUD_WIND_FIELD line
// above.
const WindZoneCall kWindZoneCalls[] = {
    DERUD_WIND_PROPERTY("mode", Mode),
    DERUD_WIND_PROPERTY("radius", Radius),
    DERUD_WIND_PROPERTY("windMain", WindMain),
    DERUD_WIND_PROPERTY("windTurbulence", WindTurbulence),
    DERUD_WIND_PROPERTY("windPulseMagnitude", WindPulseMagnitude),
    DERUD_WIND_PROPERTY("windPulseFrequency", WindPulseFrequency),
};

#undef DERUD_WIND_PROPERTY

void RegisterWindZoneBindings()
{
    for (const WindZoneCall& call : kWindZoneCalls)
        scripting_add_internal_call(call.name, call.function);
}

// Defined after the table, which is therefore initialised first.
InternalCallRegistration sWindZoneBindingsRegistration(&RegisterWindZoneBindings);
}
