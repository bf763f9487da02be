#!/usr/bin/env python3
"""Writes a tiny language model in the GGUF format for the tests that run the real server:
a llama architecture of two layers over a vocabulary of some four hundred tokens (the 256
byte tokens, so every text can be written, the printable characters and a few words), with
random weights from a fixed seed. It loads in milliseconds.

Its answers do not depend on the prompt: one dimension of the residual stream is a constant
that no layer writes to, and the output reads only that dimension, so every step ranks the
tokens in one fixed order. Under the server's JSON-schema grammar that order closes strings
at once, opens one array item and then closes the array, so an answer is one short, whole
object ({"funn":[{"text":"","type":...}]}) whatever the machine, instead of nonsense that
runs to the token limit.

Usage: lag_gguf.py <gguf-py folder> <output file>
"""
import sys

sys.path.insert(0, sys.argv[1])
import numpy as np  # noqa: E402
import gguf  # noqa: E402

ut = sys.argv[2]
rng = np.random.default_rng(63)
n_embd, n_ff, n_lag, n_hoder, n_kontekst = 64, 128, 2, 4, 8192

brikker = ["<unk>", "<s>", "</s>"]
typer = [gguf.TokenType.UNKNOWN, gguf.TokenType.CONTROL, gguf.TokenType.CONTROL]
for b in range(256):
    brikker.append(f"<0x{b:02X}>")
    typer.append(gguf.TokenType.BYTE)
# Single characters only among the JSON signs: a piece such as "},{" would let the fixed
# order repeat array items until the token limit.
vanlige = ["\u2581"] + [chr(c) for c in range(33, 127)] + list("æøåÆØÅ") + [
    "\u2581Kari", "\u2581Nordmann", "\u2581Oslo", "\u2581bor", "\u2581i", "\u2581og",
]
for b in vanlige:
    if b not in brikker:
        brikker.append(b)
        typer.append(gguf.TokenType.NORMAL)
poeng = [0.0] * 3 + [-1000.0] * 256 + [-float(len(b)) for b in brikker[259:]]

w = gguf.GGUFWriter(ut, "llama")
w.add_name("nivra-prove")
w.add_context_length(n_kontekst)
w.add_embedding_length(n_embd)
w.add_block_count(n_lag)
w.add_feed_forward_length(n_ff)
w.add_head_count(n_hoder)
w.add_head_count_kv(n_hoder)
w.add_rope_dimension_count(n_embd // n_hoder)
w.add_layer_norm_rms_eps(1e-5)
w.add_file_type(gguf.LlamaFileType.ALL_F32)
w.add_tokenizer_model("llama")
w.add_token_list(brikker)
w.add_token_scores(poeng)
w.add_token_types(typer)
w.add_bos_token_id(1)
w.add_eos_token_id(2)
w.add_unk_token_id(0)
w.add_add_bos_token(True)
w.add_chat_template(
    "{% for m in messages %}<|im_start|>{{ m['role'] }}\n{{ m['content'] }}<|im_end|>\n{% endfor %}"
    "{% if add_generation_prompt %}<|im_start|>assistant\n{% endif %}")


def vekt(*form):
    return (rng.standard_normal(form) * 0.1).astype(np.float32)


n_vokab = len(brikker)
# The fixed order: end of answer first, then the signs that close, "{" before "]" (one item)
# and "]" before "," (no second one); letters, digits, white space and bytes last.
rang = {"</s>": 10.0, '"': 9.0, "}": 8.0, "{": 7.5, "]": 7.0, ",": 6.0, ":": 6.0, "[": 6.0}
foretrukket = np.array([rang.get(b, -5.0 if t != gguf.TokenType.NORMAL or b == "\u2581" else
                                 float(rng.uniform(-2, 0))) for b, t in zip(brikker, typer)], dtype=np.float32)
innbygg = vekt(n_vokab, n_embd)
innbygg[:, 0] = 1.0
w.add_tensor("token_embd.weight", innbygg)
kun_null = np.zeros(n_embd, dtype=np.float32)
kun_null[0] = 1.0
w.add_tensor("output_norm.weight", kun_null)
ut_vekt = np.zeros((n_vokab, n_embd), dtype=np.float32)
ut_vekt[:, 0] = foretrukket
w.add_tensor("output.weight", ut_vekt)


def uten_null(a):
    a[0, :] = 0.0  # the layers never write the constant dimension
    return a

for i in range(n_lag):
    w.add_tensor(f"blk.{i}.attn_norm.weight", np.ones(n_embd, dtype=np.float32))
    for navn in ("attn_q", "attn_k", "attn_v"):
        w.add_tensor(f"blk.{i}.{navn}.weight", vekt(n_embd, n_embd))
    w.add_tensor(f"blk.{i}.attn_output.weight", uten_null(vekt(n_embd, n_embd)))
    w.add_tensor(f"blk.{i}.ffn_norm.weight", np.ones(n_embd, dtype=np.float32))
    w.add_tensor(f"blk.{i}.ffn_gate.weight", vekt(n_ff, n_embd))
    w.add_tensor(f"blk.{i}.ffn_up.weight", vekt(n_ff, n_embd))
    w.add_tensor(f"blk.{i}.ffn_down.weight", uten_null(vekt(n_embd, n_ff)))
w.write_header_to_file()
w.write_kv_data_to_file()
w.write_tensors_to_file()
w.close()
