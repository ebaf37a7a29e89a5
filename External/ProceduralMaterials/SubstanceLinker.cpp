/*
 * Builds one linked data block out of parsed assemblies, through a handle that the caller fills
 * step by step. A push copies the graphs' inputs and outputs into the handle's link and gives a
 * new identifier to those that are zero or already taken. Creating outputs, making inputs constant
 * and selecting a graph output then refer to the identifiers the push left behind, so the push has
 * to come first. Linking writes a filtered copy and leaves the accumulated link as it was, so one
 * handle can be selected and linked again with another result.
 */
#include "External/ProceduralMaterials/SubstanceLinker.h"

#include <algorithm>
#include <set>
#include <vector>

#include "External/ProceduralMaterials/SubstanceAssembly.h"

struct SubstanceLinkerContext_
{
    // May stay null, in which case Claim replaces identifiers without telling anyone.
    SubstanceLinkerUIDCollisionCallback collision = nullptr;
};

struct SubstanceLinkerHandle_
{
    // Borrowed, not owned: Claim reads the callback through it on a collision, so the context must
    // outlive the pushes made on this handle.
    SubstanceLinkerContext_* context = nullptr;
    substance::Linked link;
    std::set<uint32_t> used;       // every identifier in the link: inputs, graph and created outputs
    std::set<uint32_t> selected;   // graph outputs kept by the next link
    std::vector<uint8_t> linked;   // the last link's data
    uint32_t nextFresh = 0x40000000u;
};

namespace
{
// Fresh identifiers come from a range that assemblies do not use in practice; the set check
// keeps them unique anyway.
uint32_t Fresh(SubstanceLinkerHandle_& h)
{
    // Zero is skipped because Claim treats it as no identifier at all; the counter would reach it
    // after wrapping past 0xFFFFFFFF.
    while (h.used.count(h.nextFresh) != 0 || h.nextFresh == 0)
        ++h.nextFresh;
    const uint32_t uid = h.nextFresh++;
    h.used.insert(uid);
    return uid;
}

// Keeps a free, non-zero identifier and replaces any other. If input 10 is pushed twice, the first
// keeps 10; for the second, insert reports a duplicate, and with no fresh identifier handed out
// before, the callback hears of 10 becoming 0x40000000. The fresh identifier is already reserved
// when the callback runs.
uint32_t Claim(SubstanceLinkerHandle_& h, uint32_t uid, SubstanceLinkerUIDCollisionType type)
{
    if (uid != 0 && h.used.insert(uid).second)
        return uid;
    const uint32_t fresh = Fresh(h);
    if (h.context->collision != nullptr)
        h.context->collision(&h, type, uid, fresh);
    return fresh;
}

// The pointer leads into the sources vector, which a later push may reallocate, so it must not be
// kept.
const substance::GraphOutput* FindSource(const SubstanceLinkerHandle_& h, uint32_t uid)
{
    for (const substance::GraphOutput& s : h.link.sources)
        if (s.uid == uid)
            return &s;
    return nullptr;
}
}

unsigned substanceLinkerContextInit(SubstanceLinkerContext_** context, unsigned, unsigned)
{
    if (context == nullptr)
        return kSubstanceErrorInvalidArgument;
    *context = new SubstanceLinkerContext_();
    return kSubstanceOk;
}

unsigned substanceLinkerContextSetCallback(SubstanceLinkerContext_* context, unsigned kind, void* function)
{
    if (context == nullptr || kind != kSubstanceLinkerCallbackUIDCollision)
        return kSubstanceErrorInvalidArgument;
    // Null switches the notifications off. The void pointer carries no type, so the caller must
    // pass a function with exactly the callback's signature.
    context->collision = reinterpret_cast<SubstanceLinkerUIDCollisionCallback>(function);
    return kSubstanceOk;
}

unsigned substanceLinkerContextRelease(SubstanceLinkerContext_* context)
{
    delete context;
    return kSubstanceOk;
}

unsigned substanceLinkerHandleInit(SubstanceLinkerHandle_** handle, SubstanceLinkerContext_* context)
{
    if (handle == nullptr || context == nullptr)
        return kSubstanceErrorInvalidArgument;
    *handle = new SubstanceLinkerHandle_();
    (*handle)->context = context;
    return kSubstanceOk;
}

unsigned substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle_* handle, const char* data, size_t size)
{
    if (handle == nullptr)
        return kSubstanceErrorInvalidArgument;
    // Parsing finishes before the handle is touched, so refused data leaves the link unchanged.
    substance::Assembly assembly;
    if (!substance::ReadAssembly(reinterpret_cast<const uint8_t*>(data), size, assembly))
        return kSubstanceErrorBadData;
    for (substance::Graph& graph : assembly.graphs)
    {
        // Inputs first: the graph's outputs name them by identifier.
        std::vector<std::pair<uint32_t, uint32_t>> renamed;
        for (const substance::GraphInput& input : graph.inputs)
        {
            substance::LinkedInput linked;
            linked.uid = Claim(*handle, input.uid, Substance_Linker_UIDCollision_Input);
            linked.name = input.name;
            linked.type = input.type;
            std::copy(std::begin(input.values), std::end(input.values), linked.values);
            // Identifiers that did not change are recorded too, so rename finds them. The table is
            // rebuilt for each graph, which makes a reference resolve to the graph's own input and
            // not to a namesake pushed earlier.
            renamed.emplace_back(input.uid, linked.uid);
            handle->link.inputs.push_back(linked);
        }
        // If input 10 became 0x40000000, an output whose tintInput is 10 now names 0x40000000. The
        // first match wins when two inputs of a graph share an identifier.
        auto rename = [&](uint32_t uid) {
            for (const auto& [from, to] : renamed)
                if (from == uid)
                    return to;
            return uid == 0 ? 0u : 0xFFFFFFFFu;  // a reference to an input the graph lacks matches nothing
        };
        for (substance::GraphOutput output : graph.outputs)
        {
            output.uid = Claim(*handle, output.uid, Substance_Linker_UIDCollision_Output);
            output.tintInput = rename(output.tintInput);
            output.imageInput = rename(output.imageInput);
            for (const substance::GraphInput& input : graph.inputs)
            {
                // The size and seed inputs are found by their names; if a name occurs twice, the
                // later input wins.
                if (input.name == "$outputsize")
                    output.sizeInput = rename(input.uid);
                else if (input.name == "$randomseed")
                    output.seedInput = rename(input.uid);
            }
            handle->link.sources.push_back(output);
        }
    }
    return kSubstanceOk;
}

unsigned substanceLinkerHandleCreateOutput(SubstanceLinkerHandle_* handle, unsigned* outUid, unsigned format, unsigned mipmaps,
                                           unsigned, const SubstanceLinkerOutputCreate_* create)
{
    if (handle == nullptr || outUid == nullptr || create == nullptr)
        return kSubstanceErrorInvalidArgument;
    substance::CreatedOutput output;
    // All four channels are checked before anything is stored, so a failure leaves the link and
    // *outUid alone.
    for (int i = 0; i < 4; ++i)
    {
        const SubstanceLinkerOutputCreate_::Channel& c = create->channels[i];
        if (c.component > 3)
            return kSubstanceErrorInvalidArgument;
        if (FindSource(*handle, c.outputUID) == nullptr)
            return kSubstanceErrorUnknownIdentifier;
        output.channels[i] = {c.outputUID, c.component, c.levelMin, c.levelMax};
    }
    // Fresh is called directly, not through Claim: no earlier identifier is replaced, so the
    // collision callback stays silent.
    output.uid = Fresh(*handle);
    output.format = format;
    output.mipmaps = mipmaps;
    output.levels = create->useLevels != 0 ? 1 : 0;
    handle->link.outputs.push_back(output);
    *outUid = output.uid;
    return kSubstanceOk;
}

unsigned substanceLinkerConstifyInput(SubstanceLinkerHandle_* handle, unsigned inputUid, const int* values)
{
    if (handle == nullptr || values == nullptr)
        return kSubstanceErrorInvalidArgument;
    for (substance::LinkedInput& input : handle->link.inputs)
    {
        // An input that is already constant is passed over, so a second call for it ends in the
        // unknown identifier error and keeps the first value.
        if (input.uid != inputUid || input.constant)
            continue;
        if (SubstanceInputComponentCount(input.type) == 0)
            return kSubstanceErrorWrongType;
        input.constant = true;
        // Four integers are read whatever the input's type, so the array needs four entries even
        // for a one-component input.
        for (int i = 0; i < 4; ++i)
            input.values[i] = static_cast<float>(values[i]);
        return kSubstanceOk;
    }
    return kSubstanceErrorUnknownIdentifier;
}

unsigned substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle_* handle, unsigned mode, unsigned uid)
{
    if (handle == nullptr)
        return kSubstanceErrorInvalidArgument;
    if (mode == kSubstanceLinkerSelectNone)
    {
        handle->selected.clear();
        return kSubstanceOk;
    }
    if (mode != kSubstanceLinkerSelectOne)
        return kSubstanceErrorInvalidArgument;
    // Only graph outputs can be selected; an identifier returned by
    // substanceLinkerHandleCreateOutput is not among the sources and is refused.
    if (FindSource(*handle, uid) == nullptr)
        return kSubstanceErrorUnknownIdentifier;
    handle->selected.insert(uid);
    return kSubstanceOk;
}

unsigned substanceLinkerHandleLink(SubstanceLinkerHandle_* handle, const unsigned char** data, size_t* size)
{
    if (handle == nullptr || data == nullptr || size == nullptr)
        return kSubstanceErrorInvalidArgument;
    // A created output is kept when any graph output it draws from is selected; every graph
    // output a kept one draws from comes along.
    substance::Linked result;
    // Inputs are not filtered: constants and the inputs of unselected graphs go along. With
    // nothing selected, the block has inputs but no outputs or sources.
    result.inputs = handle->link.inputs;
    std::set<uint32_t> needed;
    for (const substance::CreatedOutput& output : handle->link.outputs)
    {
        bool keep = false;
        for (const substance::ChannelEntry& c : output.channels)
            keep = keep || handle->selected.count(c.source) != 0;
        if (!keep)
            continue;
        result.outputs.push_back(output);
        // With only 100 selected, an output taking red from 100 and alpha from 101 is kept, and
        // both sources are needed.
        for (const substance::ChannelEntry& c : output.channels)
            needed.insert(c.source);
    }
    // Walking the sources, not the set, keeps them in pushed order and writes a source shared by
    // several outputs once.
    for (const substance::GraphOutput& source : handle->link.sources)
        if (needed.count(source.uid) != 0)
            result.sources.push_back(source);
    handle->linked = substance::WriteLinked(result);
    *data = handle->linked.data();
    *size = handle->linked.size();
    return kSubstanceOk;
}

unsigned substanceLinkerHandleRelease(SubstanceLinkerHandle_* handle)
{
    delete handle;
    return kSubstanceOk;
}
