/*
 * Keeps the last render failure in one function-local static, which the three functions read,
 * replace or reset.
 */
#include "engine/media/com/RenderFailure.h"

#include <utility>

namespace {

RenderFailure &last()
{
    static RenderFailure failure;
    return failure;
}

} // namespace

const RenderFailure &LastRenderFailure()
{
    return last();
}

void ReportRenderFailure(RenderFailure failure)
{
    last() = std::move(failure);
}

void ForgetRenderFailure()
{
    last() = {};
}
