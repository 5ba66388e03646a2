#include "app/plugins/WasmMetering.h"

#include <wabt/binary-reader-ir.h>
#include <wabt/binary-reader-nop.h>
#include <wabt/binary-reader.h>
#include <wabt/binary-writer.h>
#include <wabt/cast.h>
#include <wabt/error.h>
#include <wabt/ir.h>
#include <wabt/stream.h>

#include <algorithm>
#include <memory>

namespace Corvantis::PluginHost {

namespace {

using namespace wabt;

// The deepest nesting of blocks, loops, ifs and trys in any function.
class NestingDepth : public BinaryReaderNop {
public:
    Result BeginFunctionBody(Index, Offset) override
    {
        depth = 0;
        return Result::Ok;
    }
    Result OnBlockExpr(Type) override { return enter(); }
    Result OnLoopExpr(Type) override { return enter(); }
    Result OnIfExpr(Type) override { return enter(); }
    Result OnTryExpr(Type) override { return enter(); }
    Result OnEndExpr() override { return leave(); }
    // "delegate" ends a try block without an "end".
    Result OnDelegateExpr(Index) override { return leave(); }

    std::uint32_t deepest = 0;

private:
    Result enter()
    {
        deepest = std::max(deepest, ++depth);
        return Result::Ok;
    }
    Result leave()
    {
        if (depth > 0)
            --depth;
        return Result::Ok;
    }

    std::uint32_t depth = 0;
};

// Instructions of the code below that run without passing a loop's start: the
// bodies of nested blocks, ifs and trys count, those of nested loops do not (they
// pay for themselves), "end" and "else" count as instructions too.
std::uint64_t regionCost(const ExprList& exprs)
{
    std::uint64_t cost = 0;
    for (const Expr& expr : exprs) {
        ++cost;
        switch (expr.type()) {
        case ExprType::Block: cost += regionCost(cast<BlockExpr>(&expr)->block.exprs) + 1; break;
        case ExprType::If: {
            const auto* branch = cast<IfExpr>(&expr);
            cost += regionCost(branch->true_.exprs) + regionCost(branch->false_) + 2;
            break;
        }
        case ExprType::Try: {
            const auto* attempt = cast<TryExpr>(&expr);
            cost += regionCost(attempt->block.exprs) + 1;
            for (const Catch& handler : attempt->catches)
                cost += regionCost(handler.exprs) + 1;
            break;
        }
        default: break;
        }
    }
    return cost;
}

// The instructions of the payment itself, below.
constexpr std::uint64_t PaymentCost = 10;

// Pays for a region before it runs: the counter goes down by the region's cost,
// then the module traps when the counter has dropped below zero. Stack-neutral
// and a block of its own, so the branches around it keep their targets.
void payFirst(ExprList& exprs, Index counter)
{
    const std::uint64_t cost = regionCost(exprs) + PaymentCost;
    ExprList code;
    code.push_back(std::make_unique<GlobalGetExpr>(Var(counter, Location())));
    code.push_back(std::make_unique<ConstExpr>(Const::I64(cost)));
    code.push_back(std::make_unique<BinaryExpr>(Opcode::I64Sub));
    code.push_back(std::make_unique<GlobalSetExpr>(Var(counter, Location())));
    code.push_back(std::make_unique<GlobalGetExpr>(Var(counter, Location())));
    code.push_back(std::make_unique<ConstExpr>(Const::I64(0)));
    code.push_back(std::make_unique<CompareExpr>(Opcode::I64LtS));
    auto stop = std::make_unique<IfExpr>();
    stop->true_.exprs.push_back(std::make_unique<UnreachableExpr>());
    code.push_back(std::move(stop));
    exprs.splice(exprs.begin(), code);
}

// Every loop body below pays at the start of each iteration; nesting is bounded
// by the caller, so the walk's recursion is too.
void meterLoops(ExprList& exprs, Index counter)
{
    for (Expr& expr : exprs) {
        switch (expr.type()) {
        case ExprType::Block: meterLoops(cast<BlockExpr>(&expr)->block.exprs, counter); break;
        case ExprType::Loop: {
            ExprList& body = cast<LoopExpr>(&expr)->block.exprs;
            meterLoops(body, counter);
            payFirst(body, counter);
            break;
        }
        case ExprType::If: {
            auto* branch = cast<IfExpr>(&expr);
            meterLoops(branch->true_.exprs, counter);
            meterLoops(branch->false_, counter);
            break;
        }
        case ExprType::Try: {
            auto* attempt = cast<TryExpr>(&expr);
            meterLoops(attempt->block.exprs, counter);
            for (Catch& handler : attempt->catches)
                meterLoops(handler.exprs, counter);
            break;
        }
        default: break;
        }
    }
}

std::string describe(const Errors& errors)
{
    std::string text;
    for (const Error& error : errors)
        text += (text.empty() ? "" : "; ") + error.message;
    return text.empty() ? "invalid module" : text;
}

} // namespace

WasmMetering::Result WasmMetering::Instrument(const std::vector<char>& bytes, const Features& features,
                                              std::uint64_t instructions, std::uint32_t maxNesting)
{
    Result result;
    const ReadBinaryOptions options(features, nullptr, false, true, false);
    NestingDepth nesting;
    if (Failed(ReadBinary(bytes.data(), bytes.size(), &nesting, options))) {
        result.problem = "invalid module";
        return result;
    }
    if (nesting.deepest > maxNesting) {
        result.problem = "blocks nested " + std::to_string(nesting.deepest) + " deep, more than the " +
            std::to_string(maxNesting) + " a plugin may use";
        return result;
    }

    Module module;
    Errors errors;
    if (Failed(ReadBinaryIr("plugin", bytes.data(), bytes.size(), options, &errors, &module))) {
        result.problem = describe(errors);
        return result;
    }
    auto field = std::make_unique<GlobalModuleField>();
    field->global.type = Type::I64;
    field->global.mutable_ = true;
    field->global.init_expr.push_back(std::make_unique<ConstExpr>(Const::I64(instructions)));
    module.AppendField(std::move(field));
    result.counter = static_cast<Index>(module.globals.size() - 1);
    for (std::size_t i = module.num_func_imports; i < module.funcs.size(); ++i) {
        meterLoops(module.funcs[i]->exprs, result.counter);
        payFirst(module.funcs[i]->exprs, result.counter);
    }

    MemoryStream stream;
    const WriteBinaryOptions writeOptions(features, true, false, false);
    if (Failed(WriteBinaryModule(&stream, &module, writeOptions))) {
        result.problem = "the module could not be prepared for its budget";
        return result;
    }
    result.module = std::move(stream.output_buffer().data);
    return result;
}

} // namespace Corvantis::PluginHost
