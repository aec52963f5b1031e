#pragma once
namespace service {
class LocalService;
}
