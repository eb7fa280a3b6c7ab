/*
 * Turns an error number or a std::error_code into Chinese text. The error_code overload hands
 * errno-style values to the integer one, whose switch also takes two codes of the program's own
 * for read-only targets.
 */
#include "toolbase/SystemError.h"

#include <cerrno>

namespace toolbase {

std::string ErrorText(int errnum) {
  switch (errnum) {
    case 0: return "成功";
    case EPERM: return "不允许的操作";
    case ENOENT: return "没有那个文件或目录";
    case EIO: return "输入/输出错误";
    case E2BIG: return "参数列表过长";
    case ENOEXEC: return "可执行文件格式错误";
    case EBADF: return "错误的文件描述符";
    case EAGAIN: return "资源暂时不可用";
    case ENOMEM: return "无法分配内存";
    case EACCES: return "权限不够";
    case EBUSY: return "设备或资源忙";
    case EEXIST: return "文件已存在";
    case EXDEV: return "无效的跨设备链接";
    case ENODEV: return "没有那个设备";
    case ENOTDIR: return "不是目录";
    case EISDIR: return "是一个目录";
    case EINVAL: return "无效的参数";
    case ENFILE: return "系统中打开的文件过多";
    case EMFILE: return "打开的文件过多";
    case ETXTBSY: return "文本文件忙";
    case EFBIG: return "文件过大";
    case ENOSPC: return "设备上没有空间";
    case ESPIPE: return "非法 seek 操作";
    case EROFS: return "只读文件系统";
    case EMLINK: return "过多的链接";
    case EINTR: return "被中断的系统调用";
    case ENAMETOOLONG: return "文件名过长";
    case ENOTEMPTY: return "目录非空";
    case ELOOP: return "符号链接的层数过多";
    case EDQUOT: return "超出磁盘配额";
    case ESTALE: return "过旧的文件句柄";
    case ETIMEDOUT: return "连接超时";
    case ECONNREFUSED: return "拒绝连接";
    case ENOTSUP: return "不支持的操作";
    // These two share the switch with errno, so their values must differ from every case above or
    // it won't compile.
    case kErrorReadOnlyFile: return "文件是只读的。请另存为其他文件。";
    case kErrorReadOnlyFolder: return "所在文件夹是只读的。请另存为其他文件。";
    // The number stays in the text: 9999 gives "系统错误 9999".
    default: return "系统错误 " + std::to_string(errnum);
  }
}

std::string ErrorText(const std::error_code& ec) {
  // Other categories number their errors their own way, so a 2 there need not be ENOENT; they word
  // it themselves.
  if (ec.category() == std::generic_category() || ec.category() == std::system_category()) return ErrorText(ec.value());
  return ec.message();
}

}  // namespace toolbase
