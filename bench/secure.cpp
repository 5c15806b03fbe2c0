// Cost of the secure store's cipher against raw AES with a cipher context
// that is initialised once and reused, as a store that keeps its contexts does.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <string>

#include "data/SecurityManager.h"

namespace {

using Secure::SecurityManager;

void BM_EncryptShortInteger(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(SecurityManager::Encrypt("12345"));
}
BENCHMARK(BM_EncryptShortInteger)->Unit(benchmark::kMicrosecond);

void BM_DecryptShortInteger(benchmark::State& state) {
    const std::string stored = SecurityManager::Encrypt("12345");
    for (auto _ : state) {
        int value = 0;
        SecurityManager::Decrypt(stored, value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_DecryptShortInteger)->Unit(benchmark::kMicrosecond);

// The floor: one padded block through a context whose key schedule was set
// up once; each value only restarts it with the IV. No key lookup, Base64 or
// text conversion.
void BM_RawAes256CbcOneBlock(benchmark::State& state) {
    const SecurityManager::Key key = SecurityManager::DeriveKey(Secure::SecuritySettings{});
    const std::string iv(Secure::SecuritySettings::DEFAULT_IV_KEY);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(context, EVP_aes_256_cbc(), nullptr, key.data(), nullptr);
    const unsigned char plain[5] = {'1', '2', '3', '4', '5'};
    unsigned char out[32];
    for (auto _ : state) {
        int written = 0;
        int finalWritten = 0;
        EVP_EncryptInit_ex(context, nullptr, nullptr, nullptr, reinterpret_cast<const unsigned char*>(iv.data()));
        EVP_EncryptUpdate(context, out, &written, plain, sizeof plain);
        EVP_EncryptFinal_ex(context, out + written, &finalWritten);
        benchmark::DoNotOptimize(out);
    }
    EVP_CIPHER_CTX_free(context);
}
BENCHMARK(BM_RawAes256CbcOneBlock)->Unit(benchmark::kMicrosecond);

void BM_RawAes256CbcDecryptOneBlock(benchmark::State& state) {
    const SecurityManager::Key key = SecurityManager::DeriveKey(Secure::SecuritySettings{});
    const std::string iv(Secure::SecuritySettings::DEFAULT_IV_KEY);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(context, EVP_aes_256_cbc(), nullptr, key.data(), reinterpret_cast<const unsigned char*>(iv.data()));
    const unsigned char plain[5] = {'1', '2', '3', '4', '5'};
    unsigned char cipher[32];
    int cipherLength = 0;
    int tail = 0;
    EVP_EncryptUpdate(context, cipher, &cipherLength, plain, sizeof plain);
    EVP_EncryptFinal_ex(context, cipher + cipherLength, &tail);
    cipherLength += tail;
    EVP_CIPHER_CTX_free(context);
    context = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(context, EVP_aes_256_cbc(), nullptr, key.data(), nullptr);
    unsigned char out[32];
    for (auto _ : state) {
        int written = 0;
        int finalWritten = 0;
        EVP_DecryptInit_ex(context, nullptr, nullptr, nullptr, reinterpret_cast<const unsigned char*>(iv.data()));
        EVP_DecryptUpdate(context, out, &written, cipher, cipherLength);
        EVP_DecryptFinal_ex(context, out + written, &finalWritten);
        benchmark::DoNotOptimize(out);
    }
    EVP_CIPHER_CTX_free(context);
}
BENCHMARK(BM_RawAes256CbcDecryptOneBlock)->Unit(benchmark::kMicrosecond);

// What every read and write would pay if the key were derived each time.
void BM_DeriveKey(benchmark::State& state) {
    const Secure::SecuritySettings settings;
    for (auto _ : state) benchmark::DoNotOptimize(SecurityManager::DeriveKey(settings));
}
BENCHMARK(BM_DeriveKey)->Unit(benchmark::kMicrosecond);

}  // namespace
