/*
 * Encodes a page image as PNG in memory by taking WIC through its fixed sequence: factory, stream,
 * encoder, frame, pixels, commits. Each step's result goes through Check, which turns a failing
 * code into a Failure naming the step, and the finished bytes are copied out of the stream's
 * memory block.
 */
#include "png_encoder_windows.h"

#include <wincodec.h>

#include <cstdio>

#include "com_owners_windows.h"
#include "failure.h"

namespace tool {
namespace {

void Check(HRESULT result, const char* step, const std::string& outputName) {
    if (SUCCEEDED(result)) return;
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
    throw Failure(kFailed, "cannot render " + outputName + ": the PNG encoder failed to " + step +
                               " (error " + code + ")");
}

}  // namespace

std::string EncodePng(const BgrImage& image, double dotsPerInch, const std::string& outputName) {
    // Declared before the COM pointers so that it is destroyed after them, when their interfaces
    // have been released.
    ComScope com;
    ComObject<IWICImagingFactory> factory;
    Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                           reinterpret_cast<void**>(factory.put())),
          "start", outputName);
    ComObject<IStream> stream;
    // TRUE makes the stream free its memory block on its final release, so the block is not freed
    // here.
    Check(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), "start", outputName);
    ComObject<IWICBitmapEncoder> encoder;
    Check(factory.get()->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put()), "start", outputName);
    Check(encoder.get()->Initialize(stream.get(), WICBitmapEncoderNoCache), "start", outputName);
    ComObject<IWICBitmapFrameEncode> frame;
    ComObject<IPropertyBag2> options;
    Check(encoder.get()->CreateNewFrame(frame.put(), options.put()), "make a frame", outputName);
    Check(frame.get()->Initialize(options.get()), "make a frame", outputName);
    Check(frame.get()->SetSize(static_cast<UINT>(image.width), static_cast<UINT>(image.height)),
          "size the image", outputName);
    Check(frame.get()->SetResolution(dotsPerInch, dotsPerInch), "size the image", outputName);
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    // SetPixelFormat may succeed yet write back a different format that the encoder prefers; the
    // comparison after it stops BGR rows from being passed off as something else.
    Check(frame.get()->SetPixelFormat(&format), "take 24-bit pixels", outputName);
    if (!IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) Check(E_NOTIMPL, "take 24-bit pixels", outputName);
    Check(frame.get()->WritePixels(static_cast<UINT>(image.height), static_cast<UINT>(image.stride),
                                   static_cast<UINT>(image.bytes.size()),
                                   const_cast<BYTE*>(image.bytes.data())),
          "take the pixels", outputName);
    // The frame has to be committed before the encoder, whose commit finishes the file.
    Check(frame.get()->Commit(), "write the image", outputName);
    Check(encoder.get()->Commit(), "write the image", outputName);

    STATSTG status = {};
    // The length comes from the stream because the global block may be larger than the data
    // written to it.
    Check(stream.get()->Stat(&status, STATFLAG_NONAME), "write the image", outputName);
    HGLOBAL memory = nullptr;
    Check(GetHGlobalFromStream(stream.get(), &memory), "write the image", outputName);
    const void* bytes = GlobalLock(memory);
    if (!bytes) Check(E_OUTOFMEMORY, "write the image", outputName);
    // The copy is made while the block is locked and the stream still holds it.
    std::string png(static_cast<const char*>(bytes), static_cast<size_t>(status.cbSize.QuadPart));
    GlobalUnlock(memory);
    return png;
}

}  // namespace tool
