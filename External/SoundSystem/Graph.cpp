/*
 * Builds and edits the graph of units the mixer pulls sound through, and the tree of channel
 * groups laid over it. A connection runs from the unit that reads (output) to the unit that is
 * read (input), and both ends list it, so links are made and cut only through connect and
 * disconnect. Each group owns two units, a head and a mix; effects sit between them, and a child's
 * head feeds its parent's mix. The SystemImpl helpers take no lock, so the public calls lock
 * first. Released units leave the graph at once but are deleted by freeReleased, which waits out a
 * running block.
 */
#include "External/SoundSystem/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SoundSystem {

using Lock = std::lock_guard<std::recursive_mutex>;

// ---- units and connections -----------------------------------------------------------------
DSPImpl* SystemImpl::newUnit(UnitKind kind, const char* unitName)
{
    // The unit starts unlinked, so it is not heard until something connects it. The system lists
    // it in dsps, and whoever frees it must take it off that list first, because freeUnit does
    // not.
    auto* d = new DSPImpl();
    d->sys = this;
    d->kind = kind;
    d->name = unitName ? unitName : "";
    // Callbacks are handed only the state, and instance leads them back to the unit. It has to be
    // set before createDSP runs the create callback.
    d->state.instance = d;
    dsps.push_back(d);
    // Before initialization a new unit gets no buffers here, as their size depends on the block
    // length and the output's channel count.
    if (initialized)
        ensureBuffers(d);
    return d;
}

// Sizes both buffers for one interleaved block, e.g. 1024 frames x 2 channels = 2048 floats. A
// unit already at that size keeps its buffers and their contents.
bool SystemImpl::ensureBuffers(DSPImpl* d)
{
    size_t n = size_t(blockFrames) * size_t(outChannels);
    if (d->out.size() == n)
        return true;
    // When in cannot be allocated, out is not tried and keeps its former size, so the next call
    // with the same settings sees the mismatch and tries again.
    return d->in.allocate(n) && d->out.allocate(n);
}

// Links input into output's list at index; a negative index, or one at or past the end, appends.
// The position matters because addDSP takes input 0 as the chain to splice. Nothing stops a second
// connection between the same two units.
ConnectionImpl* SystemImpl::connect(DSPImpl* output, DSPImpl* input, int index)
{
    auto* c = new ConnectionImpl();
    c->input = input;
    c->output = output;
    if (index < 0 || size_t(index) >= output->inputs.size())
        output->inputs.push_back(c);
    else
        output->inputs.insert(output->inputs.begin() + index, c);
    input->outputs.push_back(c);
    return c;
}

// Takes the connection off both units' lists and frees it, so a DSPConnection pointer a caller
// kept is dead from here on. A loop over one of these lists must walk a copy or keep taking the
// last element.
void SystemImpl::disconnect(ConnectionImpl* c)
{
    auto& ins = c->output->inputs;
    ins.erase(std::remove(ins.begin(), ins.end(), c), ins.end());
    auto& outs = c->input->outputs;
    outs.erase(std::remove(outs.begin(), outs.end(), c), outs.end());
    delete c;
}

void SystemImpl::freeUnit(DSPImpl* d)
{
    while (!d->inputs.empty())
        disconnect(d->inputs.back());
    while (!d->outputs.empty())
        disconnect(d->outputs.back());
    // The release callback runs once the links are gone but while the unit and its state still
    // exist, so it can still reach its own data.
    if (d->kind == UnitKind::Custom && d->desc.release)
        d->desc.release(&d->state);
    delete d;
}

void SystemImpl::freeReleased()
{
    if (mixing)
        return;   // a unit released from inside a block waits for the block to end
    // Units held back during a block stay queued until a later call finds no block running.
    for (DSPImpl* d : releasedDsps)
        freeUnit(d);
    releasedDsps.clear();
}

// Makes a group with its smallest chain, head reading mix, but gives it no parent: the caller
// attaches it, or it stays cut off from the other groups.
ChannelGroupImpl* SystemImpl::newGroup(const char* groupName)
{
    auto* g = new ChannelGroupImpl();
    g->sys = this;
    g->name = groupName ? groupName : "";
    g->head = newUnit(UnitKind::Fader, "ChannelGroup");
    g->mix = newUnit(UnitKind::ChannelMix, "ChannelGroup Mix");
    g->head->group = g;
    g->mix->group = g;
    connect(g->head, g->mix);
    if (initialized) {
        g->accum.allocate(size_t(blockFrames) * size_t(outChannels));
        // The history ring is longer than a block: 16384 frames x 2 channels = 32768 floats in
        // stereo.
        g->history.allocate(size_t(kWaveHistory) * size_t(outChannels));
    }
    groups.push_back(g);
    return g;
}

void SystemImpl::detachGroup(ChannelGroupImpl* child)
{
    if (!child->parent)
        return;
    auto& kids = child->parent->children;
    kids.erase(std::remove(kids.begin(), kids.end(), child), kids.end());
    // Walks a copy because disconnect erases from head->outputs. Only links into the parent's mix
    // are cut, so a link a caller made from the head to some other unit survives the move.
    for (ConnectionImpl* c : std::vector<ConnectionImpl*>(child->head->outputs))
        if (c->output == child->parent->mix)
            disconnect(c);
    child->parent = nullptr;
}

// Keeps the tree and the unit graph in step: parent and children change together with the link
// from the parent's mix to the child's head. Detaching first means a group has one parent at most.
// It does not look for cycles; addGroup does that.
void SystemImpl::attachGroup(ChannelGroupImpl* parent, ChannelGroupImpl* child)
{
    detachGroup(child);
    child->parent = parent;
    parent->children.push_back(child);
    connect(parent->mix, child->head);
}

// Multiplies the pitch of the group and all its ancestors: a group at 0.5 under a parent at 2
// gives 1. A null group gives 1, and a 0 anywhere on the way up gives 0.
float SystemImpl::groupPitch(ChannelGroupImpl* g) const
{
    float p = 1;
    for (; g; g = g->parent)
        p *= g->pitch;
    return p;
}

bool SystemImpl::groupPaused(ChannelGroupImpl* g) const
{
    for (; g; g = g->parent)
        if (g->paused)
            return true;
    return false;
}

// A mute anywhere up the tree makes the result 0. Otherwise volumes and factors multiply: volume
// 0.5 and factor 0.5 under a parent with volume 0.8 and factor 1 give 0.2.
float SystemImpl::groupAudibility(ChannelGroupImpl* g) const
{
    float a = 1;
    for (; g; g = g->parent)
        a *= g->mute ? 0.0f : g->volume * g->audibility;
    return a;
}

// ---- creating units ------------------------------------------------------------------------
Result System::createDSP(const DSPDescription* description, DSP** dsp)
{
    auto* s = Impl(this);
    if (!description || !dsp)
        return ERR_INVALID_PARAM;
    if (description->numparameters < 0 || (description->numparameters > 0 && !description->paramdesc))
        return ERR_INVALID_PARAM;
    Lock l(s->api);
    // The 32 name bytes may come without a terminator; the 33rd byte stays zero and ends the
    // string.
    char name[33]{};
    std::memcpy(name, description->name, 32);
    DSPImpl* d = s->newUnit(UnitKind::Custom, name);
    d->desc = *description;
    // Stored before create runs, so the callback can already fetch it with getUserData.
    d->userData.store(description->userdata);
    d->state.plugindata = nullptr;
    if (d->desc.create && d->desc.create(&d->state) != OK) {
        // A unit whose create failed must not get its release callback, so it is cleared before
        // freeUnit would call it. The caller's pointer is left unwritten.
        d->desc.release = nullptr;
        s->dsps.erase(std::remove(s->dsps.begin(), s->dsps.end(), d), s->dsps.end());
        s->freeUnit(d);
        return ERR_INTERNAL;
    }
    *dsp = d;
    return OK;
}

Result System::createDSPByType(DSPType type, DSP** dsp)
{
    auto* s = Impl(this);
    if (!dsp)
        return ERR_INVALID_PARAM;
    // The built-in types that can be made, with the names getInfo reports. A type missing here is
    // refused with ERR_UNSUPPORTED before any unit exists.
    static const struct { DSPType type; const char* name; } kTypes[] = {
        {DSP_TYPE_MIXER, "Mixer"}, {DSP_TYPE_LOWPASS, "Lowpass"}, {DSP_TYPE_HIGHPASS, "Highpass"}, {DSP_TYPE_ECHO, "Echo"},
        {DSP_TYPE_DISTORTION, "Distortion"}, {DSP_TYPE_CHORUS, "Chorus"}, {DSP_TYPE_REVERB, "Reverb"},
    };
    const char* name = nullptr;
    for (auto& t : kTypes)
        if (t.type == type)
            name = t.name;
    if (!name)
        return ERR_UNSUPPORTED;
    Lock l(s->api);
    DSPImpl* d = s->newUnit(UnitKind::Builtin, name);
    d->type = type;
    d->effect = MakeBuiltinEffect(type);
    *dsp = d;
    return OK;
}

Result System::createChannelGroup(const char* name, ChannelGroup** group)
{
    auto* s = Impl(this);
    if (!group)
        return ERR_INVALID_PARAM;
    Lock l(s->api);
    ChannelGroupImpl* g = s->newGroup(name);
    // A new group hangs under the master at once, so its channels have a path to the output before
    // the caller places it elsewhere with addGroup.
    s->attachGroup(s->master, g);
    *group = g;
    return OK;
}

Result System::getMasterChannelGroup(ChannelGroup** group)
{
    if (!group)
        return ERR_INVALID_PARAM;
    *group = Impl(this)->master;
    return OK;
}

// ---- DSP -----------------------------------------------------------------------------------
Result DSP::release()
{
    auto* d = Impl(this);
    SystemImpl* s = d->sys;
    Lock l(s->api);
    if (d->kind == UnitKind::Fader || d->kind == UnitKind::ChannelMix || d->kind == UnitKind::Root || d->kind == UnitKind::SfxReverb)
        return ERR_INVALID_PARAM;   // owned by its group or the system
    // Channels playing this unit as their source are ended first, so none goes on rendering from a
    // unit about to be freed. Those already ended are left alone, so they do not end twice.
    for (ChannelSlot& c : s->slots)
        if (c.inUse && c.dspSource == d && !c.ended)
            s->endChannel(c, false);
    while (!d->inputs.empty())
        s->disconnect(d->inputs.back());
    while (!d->outputs.empty())
        s->disconnect(d->outputs.back());
    s->dsps.erase(std::remove(s->dsps.begin(), s->dsps.end(), d), s->dsps.end());
    // Outside a block the freeReleased below deletes the unit right away. When a callback releases
    // a unit during a block, the memory stays valid until that block is over.
    d->released = true;
    s->releasedDsps.push_back(d);
    s->freeReleased();
    return OK;
}

Result DSP::getSystemObject(System** system)
{
    if (!system)
        return ERR_INVALID_PARAM;
    *system = Impl(this)->sys;
    return OK;
}

// Makes this unit read target, after the inputs it already has. Only a direct self-link is
// refused; a longer cycle is accepted, and the mixer reads silence where it closes
// (DSPImpl::evaluating). Adding the same target twice makes two connections.
Result DSP::addInput(DSP* target, DSPConnection** connection)
{
    auto* d = Impl(this);
    if (!target || target == this)
        return ERR_INVALID_PARAM;
    Lock l(d->sys->api);
    ConnectionImpl* c = d->sys->connect(d, Impl(target));
    if (connection)
        *connection = c;
    return OK;
}

// Cuts every connection between the two units, in both directions. Finding none is still OK. The
// loops walk copies because disconnect changes the lists and frees the entries.
Result DSP::disconnectFrom(DSP* target)
{
    auto* d = Impl(this);
    if (!target)
        return ERR_INVALID_PARAM;
    Lock l(d->sys->api);
    for (ConnectionImpl* c : std::vector<ConnectionImpl*>(d->inputs))
        if (c->input == target)
            d->sys->disconnect(c);
    for (ConnectionImpl* c : std::vector<ConnectionImpl*>(d->outputs))
        if (c->output == target)
            d->sys->disconnect(c);
    return OK;
}

Result DSP::disconnectAll(bool inputs, bool outputs)
{
    auto* d = Impl(this);
    Lock l(d->sys->api);
    if (inputs)
        while (!d->inputs.empty())
            d->sys->disconnect(d->inputs.back());
    if (outputs)
        while (!d->outputs.empty())
            d->sys->disconnect(d->outputs.back());
    return OK;
}

Result DSP::remove()
{
    auto* d = Impl(this);
    SystemImpl* s = d->sys;
    Lock l(s->api);
    // Each output takes the unit's inputs in the unit's place (so a chain keeps its input 0).
    std::vector<ConnectionImpl*> outs = d->outputs;
    // Copies again, since the loop edits the target's list and the unit's own. The input
    // connections themselves stay alive until the last loop, so reading them through ins is valid.
    std::vector<ConnectionImpl*> ins = d->inputs;
    for (ConnectionImpl* o : outs) {
        DSPImpl* target = o->output;
        auto it = std::find(target->inputs.begin(), target->inputs.end(), o);
        int index = int(it - target->inputs.begin());
        float mix = o->mix;
        s->disconnect(o);
        for (size_t k = 0; k < ins.size(); ++k) {
            // With target inputs [A, this, B], this at mix 0.5 and reading X at 0.8 and Y at 1,
            // index is 1: cutting the link leaves [A, B], X goes in at 1 and Y at 2. The result is
            // [A, X, Y, B], with X at 0.4 and Y at 0.5, so each path keeps its total gain.
            ConnectionImpl* c = s->connect(target, ins[k]->input, index + int(k));
            c->mix = mix * ins[k]->mix;
        }
    }
    // Only now are the unit's own inputs cut. It stays alive and unlinked, ready to be added
    // again.
    while (!d->inputs.empty())
        s->disconnect(d->inputs.back());
    return OK;
}

Result DSP::getNumInputs(int* n)
{
    if (!n)
        return ERR_INVALID_PARAM;
    Lock l(Impl(this)->sys->api);
    *n = int(Impl(this)->inputs.size());
    return OK;
}

Result DSP::getNumOutputs(int* n)
{
    if (!n)
        return ERR_INVALID_PARAM;
    Lock l(Impl(this)->sys->api);
    *n = int(Impl(this)->outputs.size());
    return OK;
}

// Either out pointer may be null when the caller wants just one of the two. Indexes follow the
// current order of the list, so they shift when inputs are added or cut.
Result DSP::getInput(int index, DSP** input, DSPConnection** connection)
{
    auto* d = Impl(this);
    Lock l(d->sys->api);
    if (index < 0 || size_t(index) >= d->inputs.size())
        return ERR_INVALID_PARAM;
    if (input)
        *input = d->inputs[size_t(index)]->input;
    if (connection)
        *connection = d->inputs[size_t(index)];
    return OK;
}

Result DSP::getOutput(int index, DSP** output, DSPConnection** connection)
{
    auto* d = Impl(this);
    Lock l(d->sys->api);
    if (index < 0 || size_t(index) >= d->outputs.size())
        return ERR_INVALID_PARAM;
    if (output)
        *output = d->outputs[size_t(index)]->output;
    if (connection)
        *connection = d->outputs[size_t(index)];
    return OK;
}

Result DSP::setActive(bool active)
{
    Lock l(Impl(this)->sys->api);
    Impl(this)->active = active;
    return OK;
}

Result DSP::getActive(bool* active)
{
    if (!active)
        return ERR_INVALID_PARAM;
    Lock l(Impl(this)->sys->api);
    *active = Impl(this)->active;
    return OK;
}

Result DSP::setBypass(bool bypass)
{
    Lock l(Impl(this)->sys->api);
    Impl(this)->bypass = bypass;
    return OK;
}

Result DSP::getBypass(bool* bypass)
{
    if (!bypass)
        return ERR_INVALID_PARAM;
    Lock l(Impl(this)->sys->api);
    *bypass = Impl(this)->bypass;
    return OK;
}

// A custom unit's callback decides the result. Units with neither an effect nor a reset callback
// have nothing to clear and answer OK.
Result DSP::reset()
{
    auto* d = Impl(this);
    Lock l(d->sys->api);
    if (d->effect)
        d->effect->reset();
    if (d->kind == UnitKind::Custom && d->desc.reset)
        return d->desc.reset(&d->state);
    return OK;
}

Result DSP::setParameter(int index, float value)
{
    auto* d = Impl(this);
    Lock l(d->sys->api);
    if (d->kind == UnitKind::Builtin) {
        const auto& params = BuiltinParameters(d->type);
        // NaN has to be refused here, because std::clamp would let it through: all its comparisons
        // with NaN are false.
        if (index < 0 || size_t(index) >= params.size() || !std::isfinite(value))
            return ERR_INVALID_PARAM;
        // Out-of-range values are pulled to the nearest limit and still answer OK. The index was
        // checked against the type's table, so the effect's params must be as long as that table.
        // Custom units below get the value unclamped.
        d->effect->params[size_t(index)] = std::clamp(value, params[size_t(index)].min, params[size_t(index)].max);
        return OK;
    }
    if (d->kind != UnitKind::Custom || index < 0 || index >= d->desc.numparameters)
        return ERR_INVALID_PARAM;
    if (!d->desc.setparameter)
        return ERR_UNSUPPORTED;
    return d->desc.setparameter(&d->state, index, value);
}

Result DSP::getParameter(int index, float* value, char* valuestr, int valuestrlen)
{
    auto* d = Impl(this);
    Lock l(d->sys->api);
    if (d->kind == UnitKind::Builtin) {
        if (index < 0 || size_t(index) >= d->effect->params.size())
            return ERR_INVALID_PARAM;
        if (value)
            *value = d->effect->params[size_t(index)];
        // The text has two decimals, so 0.5 reads "0.50"; snprintf cuts it to the buffer and
        // terminates it.
        if (valuestr && valuestrlen > 0)
            std::snprintf(valuestr, size_t(valuestrlen), "%.2f", double(d->effect->params[size_t(index)]));
        return OK;
    }
    if (d->kind != UnitKind::Custom || index < 0 || index >= d->desc.numparameters)
        return ERR_INVALID_PARAM;
    if (!d->desc.getparameter)
        return ERR_UNSUPPORTED;
    char text[32]{};   // the callback writes at most this much; the caller gets what fits
    float v = 0;
    Result r = d->desc.getparameter(&d->state, index, &v, text);
    // The value and text are handed out even when the callback reports an error; v is then 0
    // unless the callback set it.
    if (value)
        *value = v;
    if (valuestr && valuestrlen > 0) {
        // Ends the text even if the callback filled all 32 bytes, so the %s below cannot run past
        // it.
        text[31] = 0;
        std::snprintf(valuestr, size_t(valuestrlen), "%s", text);
    }
    return r;
}

// Built-in units count the effect's own values and custom units what their description states.
// Units owned by a group or the system report 0, matching setParameter and getParameter, which
// refuse them.
Result DSP::getNumParameters(int* n)
{
    auto* d = Impl(this);
    if (!n)
        return ERR_INVALID_PARAM;
    *n = d->kind == UnitKind::Builtin ? int(d->effect->params.size()) : d->kind == UnitKind::Custom ? d->desc.numparameters : 0;
    return OK;
}

Result DSP::getInfo(char* name, unsigned int* version, int* channels, int* configwidth, int* configheight)
{
    auto* d = Impl(this);
    if (name) {
        // Callers pass a 32-byte buffer: the name is cut to 31 characters and terminated.
        std::memset(name, 0, 32);
        std::memcpy(name, d->name.data(), std::min<size_t>(d->name.size(), 31));
    }
    if (version)
        *version = d->desc.version;
    if (channels)
        *channels = d->desc.channels;
    if (configwidth)
        *configwidth = 0;
    if (configheight)
        *configheight = 0;
    return OK;
}

// Built-in units answer with the type they were made from and custom units with DSP_TYPE_UNKNOWN.
// Every other kind, a group's head included, passes as a mixer.
Result DSP::getType(DSPType* type)
{
    if (!type)
        return ERR_INVALID_PARAM;
    *type = Impl(this)->kind == UnitKind::Builtin ? Impl(this)->type : Impl(this)->kind == UnitKind::Custom ? DSP_TYPE_UNKNOWN : DSP_TYPE_MIXER;
    return OK;
}

// Lock-free: DSP read callbacks call these on the mixer thread.
Result DSP::setUserData(void* userdata)
{
    Impl(this)->userData.store(userdata);
    return OK;
}

Result DSP::getUserData(void** userdata)
{
    if (!userdata)
        return ERR_INVALID_PARAM;
    *userdata = Impl(this)->userData.load();
    return OK;
}

// ---- connections ---------------------------------------------------------------------------
Result DSPConnection::getInput(DSP** input)
{
    if (!input)
        return ERR_INVALID_PARAM;
    *input = Impl(this)->input;
    return OK;
}

Result DSPConnection::getOutput(DSP** output)
{
    if (!output)
        return ERR_INVALID_PARAM;
    *output = Impl(this)->output;
    return OK;
}

// Takes any finite gain, also above 1 or negative. The lock is reached through the input unit, so
// the connection must still exist: disconnecting, or removing or releasing either unit, frees it.
Result DSPConnection::setMix(float volume)
{
    auto* c = Impl(this);
    if (!std::isfinite(volume))
        return ERR_INVALID_PARAM;
    Lock l(c->input->sys->api);
    c->mix = volume;
    return OK;
}

Result DSPConnection::getMix(float* volume)
{
    if (!volume)
        return ERR_INVALID_PARAM;
    Lock l(Impl(this)->input->sys->api);
    *volume = Impl(this)->mix;
    return OK;
}

// ---- channel groups ------------------------------------------------------------------------
Result ChannelGroup::release()
{
    auto* g = Impl(this);
    SystemImpl* s = g->sys;
    Lock l(s->api);
    if (g == s->master)
        return ERR_INVALID_PARAM;
    // What it held moves to the master group.
    for (ChannelSlot& c : s->slots)
        if (c.inUse && c.group == g)
            c.group = s->master;
    // A copy again, as attachGroup takes each child out of g->children.
    for (ChannelGroupImpl* child : std::vector<ChannelGroupImpl*>(g->children))
        s->attachGroup(s->master, child);
    s->detachGroup(g);
    // Units added to the group stay alive, unlinked; the head and mix go with it.
    for (DSPImpl* unit : {g->head, g->mix}) {
        s->dsps.erase(std::remove(s->dsps.begin(), s->dsps.end(), unit), s->dsps.end());
        // With a custom kind and an empty description, no check by kind can take the unit for a
        // fader or mix whose group is gone, and freeUnit finds no release callback to call.
        unit->kind = UnitKind::Custom;
        unit->desc = DSPDescription{};
        while (!unit->inputs.empty())
            s->disconnect(unit->inputs.back());
        while (!unit->outputs.empty())
            s->disconnect(unit->outputs.back());
        // Cleared before the group is deleted below, because the unit itself may wait in
        // releasedDsps longer than the group lives.
        unit->group = nullptr;
        s->releasedDsps.push_back(unit);
    }
    s->groups.erase(std::remove(s->groups.begin(), s->groups.end(), g), s->groups.end());
    delete g;
    s->freeReleased();
    return OK;
}

Result ChannelGroup::getSystemObject(System** system)
{
    if (!system)
        return ERR_INVALID_PARAM;
    *system = Impl(this)->sys;
    return OK;
}

Result ChannelGroup::setVolume(float volume)
{
    if (!std::isfinite(volume))
        return ERR_INVALID_PARAM;
    Lock l(Impl(this)->sys->api);
    // A negative volume becomes 0 and one above 1 is kept. setPitch and setAudibilityFactor refuse
    // negative values instead.
    Impl(this)->volume = std::max(0.0f, volume);
    return OK;
}

Result ChannelGroup::getVolume(float* volume)
{
    if (!volume)
        return ERR_INVALID_PARAM;
    Lock l(Impl(this)->sys->api);
    *volume = Impl(this)->volume;
    return OK;
}

Result ChannelGroup::setMute(bool mute)
{
    Lock l(Impl(this)->sys->api);
    Impl(this)->mute = mute;
    return OK;
}

Result ChannelGroup::getMute(bool* mute)
{
    if (!mute)
        return ERR_INVALID_PARAM;
    Lock l(Impl(this)->sys->api);
    *mute = Impl(this)->mute;
    return OK;
}

Result ChannelGroup::setPitch(float pitch)
{
    if (!std::isfinite(pitch) || pitch < 0)
        return ERR_INVALID_PARAM;
    Lock l(Impl(this)->sys->api);
    Impl(this)->pitch = pitch;
    return OK;
}

Result ChannelGroup::getPitch(float* pitch)
{
    if (!pitch)
        return ERR_INVALID_PARAM;
    Lock l(Impl(this)->sys->api);
    *pitch = Impl(this)->pitch;
    return OK;
}

Result ChannelGroup::setPaused(bool paused)
{
    Lock l(Impl(this)->sys->api);
    Impl(this)->paused = paused;
    return OK;
}

Result ChannelGroup::setAudibilityFactor(float factor)
{
    if (!std::isfinite(factor) || factor < 0)
        return ERR_INVALID_PARAM;
    Lock l(Impl(this)->sys->api);
    Impl(this)->audibility = factor;
    return OK;
}

Result ChannelGroup::getAudibilityFactor(float* factor)
{
    if (!factor)
        return ERR_INVALID_PARAM;
    Lock l(Impl(this)->sys->api);
    *factor = Impl(this)->audibility;
    return OK;
}

Result ChannelGroup::addGroup(ChannelGroup* group)
{
    auto* g = Impl(this);
    if (!group || group == this || Impl(group) == g->sys->master)
        return ERR_INVALID_PARAM;
    Lock l(g->sys->api);
    // Walks from this group up to the top. With master > A > B, asking B to add A meets A on the
    // way and is refused; the loop it would form would keep groupPitch and the other parent walks
    // from ever ending.
    for (ChannelGroupImpl* p = g; p; p = p->parent)
        if (p == Impl(group))
            return ERR_INVALID_PARAM;   // would make a cycle
    // This moves the group: attachGroup takes it from its former parent first.
    g->sys->attachGroup(g, Impl(group));
    return OK;
}

Result ChannelGroup::getNumGroups(int* n)
{
    if (!n)
        return ERR_INVALID_PARAM;
    Lock l(Impl(this)->sys->api);
    *n = int(Impl(this)->children.size());
    return OK;
}

Result ChannelGroup::getGroup(int index, ChannelGroup** group)
{
    auto* g = Impl(this);
    if (!group)
        return ERR_INVALID_PARAM;
    Lock l(g->sys->api);
    if (index < 0 || size_t(index) >= g->children.size())
        return ERR_INVALID_PARAM;
    *group = g->children[size_t(index)];
    return OK;
}

// Hands out null for a group without a parent, such as the master.
Result ChannelGroup::getParentGroup(ChannelGroup** group)
{
    if (!group)
        return ERR_INVALID_PARAM;
    Lock l(Impl(this)->sys->api);
    *group = Impl(this)->parent;
    return OK;
}

// Counts the channels placed directly in this group, not those in its child groups. Ended channels
// still waiting for their slot to be released are left out.
Result ChannelGroup::getNumChannels(int* n)
{
    auto* g = Impl(this);
    if (!n)
        return ERR_INVALID_PARAM;
    Lock l(g->sys->api);
    int count = 0;
    for (const ChannelSlot& c : g->sys->slots)
        count += c.inUse && !c.ended && c.group == g;
    *n = count;
    return OK;
}

Result ChannelGroup::getChannel(int index, Channel* channel)
{
    auto* g = Impl(this);
    if (!channel || index < 0)
        return ERR_INVALID_PARAM;
    Lock l(g->sys->api);
    int count = 0;
    for (uint32_t i = 0; i < g->sys->slots.size(); ++i) {
        const ChannelSlot& c = g->sys->slots[i];
        // count advances only for this group's live channels. If slots 0 and 2 belong to it and
        // slot 1 does not, index 1 yields slot 2. Indexes therefore shift when an earlier channel
        // ends.
        if (c.inUse && !c.ended && c.group == g && count++ == index) {
            *channel = g->sys->handle(i);
            return OK;
        }
    }
    return ERR_INVALID_PARAM;
}

Result ChannelGroup::getDSPHead(DSP** dsp)
{
    if (!dsp)
        return ERR_INVALID_PARAM;
    *dsp = Impl(this)->head;
    return OK;
}

Result ChannelGroup::addDSP(DSP* dsp, DSPConnection** connection)
{
    auto* g = Impl(this);
    if (!dsp)
        return ERR_INVALID_PARAM;
    auto* d = Impl(dsp);
    if (d->kind == UnitKind::Fader || d->kind == UnitKind::Root)
        return ERR_INVALID_PARAM;
    SystemImpl* s = g->sys;
    Lock l(s->api);
    // Inserted right after the head: head <- dsp <- what the head read before.
    while (!d->outputs.empty())
        s->disconnect(d->outputs.back());
    DSPImpl* below = nullptr;
    float mix = 1;
    // Each added unit goes nearest the head: from head <- mix, adding E and then L gives head <- L
    // <- E <- mix. If the unit was the head's only input, cutting its outputs has just emptied the
    // list; it then goes back on top with its own inputs untouched.
    if (!g->head->inputs.empty()) {
        below = g->head->inputs[0]->input;
        mix = g->head->inputs[0]->mix;
        s->disconnect(g->head->inputs[0]);
    }
    ConnectionImpl* c = s->connect(g->head, d, 0);
    if (below) {
        bool already = false;
        // A unit that already reads what lies below is not linked to it twice, which would add
        // that signal two times. A new link takes over the old mix while the one at the head stays
        // at 1, so the chain's gain is unchanged.
        for (ConnectionImpl* in : d->inputs)
            already |= in->input == below;
        if (!already)
            s->connect(d, below, 0)->mix = mix;
    }
    if (connection)
        *connection = c;
    return OK;
}

Result ChannelGroup::getName(char* name, int namelen)
{
    if (!name || namelen <= 0)
        return ERR_INVALID_PARAM;
    const std::string& n = Impl(this)->name;
    // One byte is kept for the terminator: "Music" with namelen 4 comes out as "Mus".
    size_t k = std::min(n.size(), size_t(namelen - 1));
    std::memcpy(name, n.data(), k);
    name[k] = 0;
    return OK;
}

Result ChannelGroup::setUserData(void* userdata)
{
    Impl(this)->userData = userdata;
    return OK;
}

Result ChannelGroup::getUserData(void** userdata)
{
    if (!userdata)
        return ERR_INVALID_PARAM;
    *userdata = Impl(this)->userData;
    return OK;
}

// ---- reverbs -------------------------------------------------------------------------------
Result System::createReverb(Reverb** reverb)
{
    auto* s = Impl(this);
    if (!reverb)
        return ERR_INVALID_PARAM;
    Lock l(s->api);
    auto* r = new ReverbImpl();
    r->sys = s;
    // A new reverb starts with a copy of the system's ambient properties; later changes to the
    // ambient do not reach it.
    r->props = s->ambient;
    s->reverbs.push_back(r);
    *reverb = r;
    return OK;
}

Result Reverb::release()
{
    auto* r = Impl(this);
    SystemImpl* s = r->sys;
    Lock l(s->api);
    s->reverbs.erase(std::remove(s->reverbs.begin(), s->reverbs.end(), r), s->reverbs.end());
    delete r;
    return OK;
}

Result Reverb::set3DAttributes(const Vector* position, float mindistance, float maxdistance)
{
    auto* r = Impl(this);
    // Written as negated comparisons so that NaN, which fails every comparison, is refused too.
    // Equal distances are allowed.
    if (!(mindistance >= 0) || !(maxdistance >= mindistance))
        return ERR_INVALID_PARAM;
    Lock l(r->sys->api);
    // A null position keeps the old one, so a caller can change the distances alone.
    if (position)
        r->position = *position;
    r->minDistance = mindistance;
    r->maxDistance = maxdistance;
    return OK;
}

Result Reverb::get3DAttributes(Vector* position, float* mindistance, float* maxdistance)
{
    auto* r = Impl(this);
    Lock l(r->sys->api);
    if (position)
        *position = r->position;
    if (mindistance)
        *mindistance = r->minDistance;
    if (maxdistance)
        *maxdistance = r->maxDistance;
    return OK;
}

Result Reverb::setProperties(const ReverbProperties* properties)
{
    if (!properties)
        return ERR_INVALID_PARAM;
    Lock l(Impl(this)->sys->api);
    Impl(this)->props = *properties;
    return OK;
}

Result Reverb::getProperties(ReverbProperties* properties)
{
    if (!properties)
        return ERR_INVALID_PARAM;
    Lock l(Impl(this)->sys->api);
    *properties = Impl(this)->props;
    return OK;
}

Result Reverb::setActive(bool active)
{
    Lock l(Impl(this)->sys->api);
    Impl(this)->active = active;
    return OK;
}

Result Reverb::getActive(bool* active)
{
    if (!active)
        return ERR_INVALID_PARAM;
    Lock l(Impl(this)->sys->api);
    *active = Impl(this)->active;
    return OK;
}

}  // namespace SoundSystem
